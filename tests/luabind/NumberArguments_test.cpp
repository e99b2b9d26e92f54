// Lua numbers reaching integer parameters: a number the parameter cannot hold is an error naming
// the number, never a cast (undefined for NaN and out-of-range values, and a wrapped index picks
// the wrong object).
#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/EngineTypes.h"
#include "resources/ResourceTypes.h"
#include "support/ScriptFixture.h"

namespace {

// Gives the number cases a target for three ways in: a plain field, a property with getter and
// setter, and a method. The 64-bit field shows that the limit follows the parameter's own width.
class Counter : public engine::Component {
 public:
  int value = 0;
  std::int64_t wide = 0;
  int Set(int v) { return value = v; }
  int get() const { return value; }
  void set(int v) { value = v; }
  std::string typeName() const override { return "Counter"; }
};

// The test's own registry: the classes these cases reach and the counter.
engine::Registry& counterRegistry() {
  static engine::Registry r;
  // The registry is shared by the tests in this process, so the flag makes later fixtures reuse it
  // instead of registering the same classes again.
  static bool done = false;
  if (done) return r;
  done = true;
  engine::RegisterEngineTypes(r);
  sprout::RegisterUtilTypes(r);
  r.cls<Counter>("Test.NumberCounter")
      .base<engine::Component>()
      .field("value", &Counter::value)
      .field("wide", &Counter::wide)
      .property("prop", &Counter::get, &Counter::set)
      .method("Set", &Counter::Set);
  return r;
}

class NumberArgumentsTest : public testing_support::ScriptTest<> {
 protected:
  NumberArgumentsTest() : ScriptTest(counterRegistry()) {}
  void SetUp() override {
    ScriptTest::SetUp();
    auto* probe = engine::SceneObject::Create("probe");
    // The single child makes index 0 valid, while other in-range indexes find nothing.
    engine::SceneObject::Create("child")->transform()->SetParent(probe->transform(), false);
    counter = probe->AddComponent<Counter>();
    lua.SetGlobal("probe", engine::ObjectRef{probe->id()});
    lua.SetGlobal("counter", engine::ObjectRef{counter->id()});
  }
  std::string failure(const std::string& chunk) {
    // The pcall sits inside the chunk, so a raised error comes back as a false flag and its text.
    // A chunk that succeeds yields "(no error)", which matches none of the expected messages.
    auto out = lua.DoString("local ok, err = pcall(function() " + chunk + " end) return ok, tostring(err)");
    if (out.at(0).asBool()) return "(no error)";
    return out.at(1).asString();
  }
  Counter* counter = nullptr;
};

// The limits are probed one step outside: 2^31 is one above the int32 maximum and -2^31 - 1 one
// below the minimum. A 32-bit wrap would turn 2^32 + 1 into index 1.
TEST_F(NumberArgumentsTest, NumbersOutsideTheParameterRangeRaise) {
  struct Case {
    const char* chunk;
    const char* message;
  } cases[] = {
      {"probe:GetTransform():GetChild(2^32 + 1)", "4294967297 is out of range for int32"},
      {"probe:GetTransform():GetChild(-2^31 - 1)", "out of range for int32"},
      {"Scriptory.Pimo.Util.RandomInt(0/0, 3)", "nan is out of range"},
      {"Scriptory.Pimo.Util.RandomInt(0, 1/0)", "inf is out of range"},
      {"Scriptory.Pimo.Util.RandomInt(-1/0, 0)", "-inf is out of range"},
      {"counter:Set(1e300)", "out of range for int32"},
      {"counter:Set(0/0)", "nan is out of range"},
      {"counter.value = 2^31", "2147483648 is out of range for int32"},
      {"counter.prop = -1e20", "out of range for int32"},
      {"counter.wide = 2^63", "out of range for int64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    std::string error = failure(c.chunk);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // Set, the field and the property write the same member, so one check after the loop covers the
  // three.
  EXPECT_EQ(counter->value, 0) << "a rejected number changes nothing";
}

TEST_F(NumberArgumentsTest, NumbersInRangeStillConvert) {
  auto out = lua.DoString(
      "counter:Set(2^31 - 1) local a = counter.value  counter.value = -2^31  local b = counter.value "
      "counter.prop = 7.9  return a, b, counter.prop, probe:GetTransform():GetChild(0) ~= nil, "
      "probe:GetTransform():GetChild(2^31 - 1)");
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].asInt(), 2147483647);
  EXPECT_EQ(out[1].asInt(), -2147483648LL);
  EXPECT_EQ(out[2].asInt(), 7) << "fractions truncate as before";
  EXPECT_TRUE(out[3].asBool());
  // 2^31 - 1 fits the parameter, so the call goes through and the missing child is nil, not a
  // range error.
  EXPECT_TRUE(out[4].isNil());
}

}  // namespace
