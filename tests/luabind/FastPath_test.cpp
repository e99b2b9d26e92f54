// Static methods given as function pointers are called through a thunk made for their exact
// signature; whatever that thunk does not take as it is must behave exactly as the general typed
// path does (same results, same errors, defaults applied).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "luabind/LuaHeaders.h"
#include "support/ScriptFixture.h"

namespace {

struct Calls {
  static inline double last = 0;
  static bool Yes() { return true; }
  static int Sum(int a, int b) { return a + b; }
  static std::string Echo(const std::string& s) { return "<" + s + ">"; }
  static std::string Copy(std::string s) { return s + s; }
  static void Store(double d) { last = d; }
  static float Scale(float x, bool twice) { return twice ? 2 * x : x; }
  static int Fails(int) { throw std::runtime_error("no luck"); }
  static int Padded(int a, int b) { return a * 10 + b; }
  // Three parameters: no exact-signature thunk, the general path serves it.
  static double Three(double a, double b, double c) { return a + b + c; }
};

engine::Registry& callsRegistry() {
  static engine::Registry r;
  static bool done = false;
  if (done) return r;
  done = true;
  engine::RegisterEngineTypes(r);
  r.cls<Calls>("Test.Calls")
      .staticMethod("Yes", &Calls::Yes)
      .staticMethod("Sum", &Calls::Sum)
      .staticMethod("Echo", &Calls::Echo)
      .staticMethod("Copy", &Calls::Copy)
      .staticMethod("Store", &Calls::Store)
      .staticMethod("Scale", &Calls::Scale)
      .staticMethod("Fails", &Calls::Fails)
      .staticMethod("Padded", &Calls::Padded, engine::Defaults{engine::Value(7)})
      .staticMethod("Three", &Calls::Three);
  return r;
}

class StaticThunkTest : public testing_support::ScriptTest<> {
 protected:
  StaticThunkTest() : ScriptTest(callsRegistry()) {}
  void SetUp() override {
    ScriptTest::SetUp();
    lua.DoString("C = Test.Calls");
  }
  std::string eval(const std::string& expression) {
    return lua.DoString("return tostring(" + expression + ")").at(0).asString();
  }
  std::string failure(const std::string& chunk) {
    auto out = lua.DoString("local ok, err = pcall(function() " + chunk + " end) return ok, tostring(err)");
    if (out.at(0).asBool()) return "(no error)";
    return out.at(1).asString();
  }
};

TEST_F(StaticThunkTest, CallsEverySignatureWithItsArguments) {
  struct Case {
    const char* expression;
    const char* result;
  } cases[] = {
      {"C.Yes()", "true"},          {"C.Sum(2, 40)", "42"},
      {"C.Sum('2', 3)", "5"},  // numeric strings pass, as on the general path
      {"C.Sum(2.9, -2.9)", "0"},    {"C.Echo('a')", "<a>"},
      {"C.Echo(12)", "<12>"},       {"C.Echo(nil)", "<>"},
      {"C.Copy('ab')", "abab"},     {"C.Scale(1.5, true)", "3"},
      {"C.Scale(1.5, nil)", "1.5"}, {"C.Padded(4, 2)", "42"},
      {"C.Padded(4)", "47"},  // the default fills the missing argument
      {"C.Three(1, 2, 3)", "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(eval(c.expression), c.result);
  }
  lua.DoString("C.Store(2.25)");
  EXPECT_EQ(Calls::last, 2.25);
}

TEST_F(StaticThunkTest, ArgumentsItDoesNotTakeRaiseAsOnTheGeneralPath) {
  struct Case {
    const char* chunk;
    const char* message;
  } cases[] = {
      {"C.Sum(1)", "Test.Calls.Sum: expected 2 arguments, got 1"},
      {"C.Yes(1)", "Test.Calls.Yes: expected 0 arguments, got 1"},
      {"C.Padded()", "Test.Calls.Padded: expected 1 to 2 arguments, got 0"},
      {"C.Sum(1, {})", "Test.Calls.Sum: argument 2: expected int, got table"},
      {"C.Sum(2^31, 0)", "2147483648 is out of range for int32"},
      {"C.Sum(0/0, 0)", "nan is out of range"},
      {"C.Echo({})", "Test.Calls.Echo: argument 1: expected string, got table"},
      {"C.Scale(1, 'yes')", "Test.Calls.Scale: argument 2: expected bool, got string"},
      {"C.Fails(1)", "Test.Calls.Fails: no luck"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    std::string message = failure(c.chunk);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  // The error points at the script's line, not into the binder.
  EXPECT_NE(failure("\n\nC.Fails(1)").find(":3:"), std::string::npos) << failure("\n\nC.Fails(1)");
}

TEST_F(StaticThunkTest, ALightUserdataIsNeverReadAsAHandle) {
  // A light userdata has a pointer but is no object of ours; reading it as a handle would follow
  // an arbitrary address.
  static int somewhere = 0;
  lua_State* L = lua.L();
  lua_pushlightuserdata(L, &somewhere);
  lua_setglobal(L, "light");
  auto* object = engine::SceneObject::Create("probe");
  lua.SetGlobal("probe", engine::ObjectRef{object->id()});
  struct Case {
    const char* chunk;
    const char* message;
  } cases[] = {
      {"probe.SetActive(light, true)", "as self"},
      {"probe:GetTransform():SetParent(light)", "argument 1: expected Engine.Transform"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    std::string message = failure(c.chunk);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

}  // namespace
