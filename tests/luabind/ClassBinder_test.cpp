#include "luabind/LuaFixture.h"

namespace luabind_test {
namespace {

class ClassBinderTest : public LuaFixture {};

TEST_F(ClassBinderTest, BoundMembersBehaveAsDeclared) {
  struct Case {
    const char* expression;
    Value expected;
  };
  const Case cases[] = {
      {"gauge:Add(2, 3)", 5},
      {"gauge.level", 1.5},
      {"gauge:Describe('ab')", "abab"},  // default argument
      {"gauge:Describe('ab', 3)", "ababab"},
      {"gauge:Kind(1)", "int"},  // overloads by kind
      {"gauge:Kind('x')", "string"},
      {"Test.Gauge.Twice(21)", 42},               // static method
      {"Test.Mood.Busy", 3},                      // enums are numbers
      {"gauge.enabled", true},                    // inherited property
      {"gauge:GetSceneObject() == probe", true},  // identity
      {"probe:GetComponent('Test.Gauge') == gauge", true},
      {"Engine.IsNull(gauge)", false},
      {"Engine.IsNull(nil)", true},
      {"tostring(probe)", "Engine.SceneObject: probe"},
      {"Test.Bag.New(3):Grow(2)", 5},  // plain class constructor
      {"Test.Bag(4).size", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(eval(c.expression), c.expected);
  }
}

TEST_F(ClassBinderTest, WritesReachNativeMembers) {
  lua->DoString(R"(
    gauge.level = 7.25
    gauge.ticks = 4
    gauge.mood = "Busy"
    Test.Gauge.created = 9
    probe:GetTransform().localPosition = Vector3.New(1, 2, 3) * 2
  )");
  EXPECT_EQ(gauge->level, 7.25);
  EXPECT_EQ(gauge->ticks, 4);
  EXPECT_EQ(gauge->mood, Mood::Busy);
  EXPECT_EQ(Gauge::created, 9);
  EXPECT_EQ(object->transform()->localPosition, (engine::Vector3{2, 4, 6}));
  EXPECT_EQ(eval("Test.Gauge.created"), 9);
}

TEST_F(ClassBinderTest, MisuseRaisesClearLuaErrors) {
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"gauge:Add('a', 1)", "expected number"},
      {"gauge.Add(1, 2)", "call it with ':'"},
      {"gauge:Kind({})", "no overload of Kind"},
      {"gauge.mood = 'Sleepy'", "Calm=0, Busy=3"},
      {"gauge.isActiveAndEnabled = false", "read-only"},
      {"return gauge.nothing", "no member 'nothing'"},
      {"probe.SetActive(probe:GetTransform(), true)", "expected a Engine.SceneObject as self"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    EXPECT_NE(failure(c.chunk).find(c.message), std::string::npos) << failure(c.chunk);
  }
}

TEST_F(ClassBinderTest, DestroyedObjectsReadAsNullAndCallsFail) {
  lua->DoString("held = gauge; heldObject = probe");
  engine::DestroyImmediate(object);
  EXPECT_EQ(eval("Engine.IsNull(held)"), true);
  EXPECT_EQ(eval("Engine.IsNull(heldObject)"), true);
  EXPECT_EQ(eval("held == nil"), false);
  EXPECT_NE(failure("held:Add(1, 2)").find("destroyed"), std::string::npos);
  EXPECT_NE(failure("return held.level").find("destroyed"), std::string::npos);
  EXPECT_NE(failure("heldObject:SetActive(false)").find("destroyed"), std::string::npos);
  EXPECT_EQ(eval("tostring(held)"), "Test.Gauge: null (destroyed)");
}

}  // namespace
}  // namespace luabind_test
