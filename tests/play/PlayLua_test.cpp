// The play helpers under the names scripts use.
#include <gtest/gtest.h>

#include "engine/reflect/Registry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "luabind/LuaState.h"
#include "play/PaintCompleteChecker3D.h"
#include "play/PainterProgressChecker.h"
#include "support/ScriptFixture.h"

namespace {

using engine::Value;

using PlayLuaTest = testing_support::ScriptTest<>;

TEST_F(PlayLuaTest, MathUtilAnswersUnderItsScriptName) {
  struct Case {
    const char* expression;
    Value expected;
  };
  // Rectangles that only share an edge do not intersect. A negative width counts backwards from x:
  // (10, 0, -5, 5) covers 5 to 10, so it merely touches the one covering 0 to 5. Shuffled lists
  // are checked by length, as their order is random.
  const Case cases[] = {
      {"PimoUtils.MathUtil.Intersect(Rect.New(0, 0, 10, 10), Rect.New(5, 5, 10, 10))", Value(true)},
      {"PimoUtils.MathUtil.Intersect(Rect.New(0, 0, 10, 10), Rect.New(10, 0, 5, 5))", Value(false)},
      {"PimoUtils.MathUtil.Intersect(Rect.New(10, 0, -5, 5), Rect.New(0, 0, 5, 5))", Value(false)},
      {"PimoUtils.MathUtil.FlipNegative(Rect.New(10, 0, -5, 5))", Value(engine::Rect{5, 0, 5, 5})},
      {"#PimoUtils.MathUtil.RandomSort({})", Value(0)},
      {"PimoUtils.MathUtil.RandomSort({'only'})[1]", Value("only")},
      {"#PimoUtils.MathUtil.RandomSort({1, 2, 3, 4, 5})", Value(5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    Value got;
    ASSERT_NO_THROW(got = eval(c.expression));
    // Numbers are compared as integers, so it does not matter in which numeric form Lua hands them
    // back.
    if (c.expected.isNumber())
      EXPECT_EQ(got.asInt(), c.expected.asInt());
    else
      EXPECT_EQ(got, c.expected);
  }
}

TEST_F(PlayLuaTest, TransformSettersAsMethodsAndAsStatics) {
  auto* t = engine::SceneObject::Create("t")->transform();
  // The cast holds because the object was created with the Rect kind of transform.
  auto* rect = static_cast<engine::RectTransform*>(
      engine::SceneObject::Create("ui", engine::TransformKind::Rect)->transform());
  // Scripts receive a reference by id and not a pointer.
  lua.SetGlobal("t", Value(engine::ObjectRef{t->id()}));
  lua.SetGlobal("rect", Value(engine::ObjectRef{rect->id()}));
  lua.DoString(R"(
    t:SetPosX(3)
    PimoUtils.TransformExtension.SetLocalScaleY(t, 2)
    rect:SetWidth(50)
    PimoUtils.TransformExtension.SetAnchoredPosY(rect, -4)
  )");
  // Each setter changes one component and leaves the others at their defaults, whether called as a
  // method or as a static: the height of 100 below is the untouched default beside the new width
  // of 50.
  EXPECT_EQ(t->position(), (engine::Vector3{3, 0, 0}));
  EXPECT_EQ(t->localScale, (engine::Vector3{1, 2, 1}));
  EXPECT_EQ(rect->sizeDelta, (engine::Vector2{50, 100}));
  EXPECT_EQ(rect->anchoredPosition, (engine::Vector2{0, -4}));
  // The static form takes its target as an ordinary argument, so a nil there has to surface as a
  // script error.
  EXPECT_ANY_THROW(lua.DoString("PimoUtils.TransformExtension.SetPosX(nil, 1)"));
  EXPECT_ANY_THROW(lua.DoString("t:SetWidth(1)"));  // not a UI rectangle
}

TEST_F(PlayLuaTest, ScriptsBuildARecordAndReadTheCheckersProgress) {
  auto* object = engine::SceneObject::Create("canvas");
  auto* checker = object->AddComponent<sprout::PainterProgressChecker>();
  lua.SetGlobal("checker", Value(engine::ObjectRef{checker->id()}));
  lua.DoString(R"(
    local data = PimoPaintV2.PainterCheckData.New()
    data.checkPoints = { Vector2.New(0, 0), Vector2.New(5, 0) }
    checker.checkData = data
    checker:Reset()
  )");
  // The record made in Lua is read back through the component, which shows that the assignment and
  // the list of points both arrived.
  EXPECT_EQ(eval("#checker.checkData.checkPoints").asInt(), 2);
  EXPECT_EQ(eval("checker.Progress").asNumber(), 0);
  // Compared inside Lua, because an unset object field has to look like nil to a script.
  EXPECT_TRUE(eval("checker.painter == nil").asBool());
  EXPECT_TRUE(eval("checker.canResetData").asBool());
  // A value of the wrong type raises an error when it is assigned.
  EXPECT_ANY_THROW(lua.DoString("checker.checkData = 3"));
  EXPECT_ANY_THROW(lua.DoString("checker:SetDataByTexture(nil, nil, 1)"));
}

// Both strokes pass 0.05 from the first point, within the brush size of 0.1, while the second
// point is more than 0.5 away. One point of two is reached, so progress is 0.5 and the repeated
// hit does not add to it.
TEST_F(PlayLuaTest, ScriptsFeedThe3DCheckerARecordOfTheirOwn) {
  auto* checker = engine::SceneObject::Create("mug")->AddComponent<sprout::PaintCompleteChecker3D>();
  lua.SetGlobal("checker", Value(engine::ObjectRef{checker->id()}));
  lua.DoString(R"(
    local data = PimoPaint.ScribbleCheckData.New()
    data.gridSize = Vector2.New(0.1, 0.1)
    data.checkPoints = { Vector2.New(0.5, 0.5), Vector2.New(0.9, 0.9) }
    checker.checkData = data
    checker._brushSize = 0.1
    checker:Reset()
    checker:Drawing(Vector2.New(0.45, 0.5))
    checker:Drawing(Vector2.New(0.55, 0.5))
  )");
  EXPECT_FLOAT_EQ(static_cast<float>(eval("checker.Progress").asNumber()), 0.5f);
  // Two enums share this member name but give it different numbers, so a script has to use the one
  // from the namespace its painter belongs to.
  EXPECT_EQ(eval("PimoPaint.PaintType.DrawColorfulLine").asInt(), 2);
  EXPECT_EQ(eval("PimoPaintV2.PaintType.DrawColorfulLine").asInt(), 3);
  EXPECT_ANY_THROW(lua.DoString("checker._tex = 3"));
}

}  // namespace
