// The tube, page and small behaviour classes under the names scripts use.
#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "luabind/LuaState.h"
#include "play/Tagger.h"
#include "play/TubeDrawDrop.h"
#include "play/TubeRenderer.h"
#include "support/ScriptFixture.h"

namespace {

using engine::Value;
using BehaviourLuaTest = testing_support::ScriptTest<>;

TEST_F(BehaviourLuaTest, PlanesFromStructCreaterInEachForm) {
  struct Case {
    const char* expression;
    double expected;
  };
  // The distance is minus the dot product of the unit normal and a point on the plane. In the
  // second case (0,0,3) is first normalised to (0,0,1), so the point at z = 4 gives -4 and not
  // -12. The last case measures height: y = 5 over a plane at y = 3 is 2.
  const Case cases[] = {
      {"PimoMixPage.StructCreater.Plane(Vector3.New(0,2,0), Vector3.New(0,2,1), Vector3.New(1,2,0)).distance", -2},
      {"PimoMixPage.StructCreater.Plane(Vector3.New(0,0,3), Vector3.New(5,5,4)).distance", -4},
      {"PimoMixPage.StructCreater.Plane(Vector3.New(0,0,3), 1.5).distance", 1.5},
      {"PimoMixPage.StructCreater.Plane(Vector3.New(0,0,3), 1.5).normal.z", 1},
      {"Engine.Plane.New(Vector3.New(0,1,0), Vector3.New(0,3,0)):GetDistanceToPoint(Vector3.New(9,5,9))", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    Value got;
    ASSERT_NO_THROW(got = eval(c.expression));
    EXPECT_NEAR(got.asNumber(), c.expected, 1e-6);
  }
}

TEST_F(BehaviourLuaTest, TagsAndTubeCallsReachTheComponents) {
  auto* object = engine::SceneObject::Create("o");
  auto* tagger = object->AddComponent<sprout::Tagger>();
  // The object stays inactive while components are added, so that _sides is already 4 when the
  // tube becomes active.
  object->SetActive(false);
  auto* tube = object->AddComponent<sprout::TubeRenderer>();
  tube->_sides = 4;
  auto* drop = object->AddComponent<sprout::TubeDrawDrop>();
  object->SetActive(true);
  lua.SetGlobal("tagger", Value(engine::ObjectRef{tagger->id()}));
  lua.SetGlobal("tube", Value(engine::ObjectRef{tube->id()}));
  lua.SetGlobal("draw", Value(engine::ObjectRef{drop->id()}));
  lua.DoString(R"(
    tagger.tag = "fruit"
    tube.radius = 0.25
    draw:AddPoint(Vector3.New(0, 0, 0))
    draw:AddPoint(Vector3.New(0.4, 0, 0))  -- within twice the radius of the hanging tube
    draw:AddPoint(Vector3.New(0.6, 0, 0))
    tube:SetPositions({Vector3.New(0, 0, 0), Vector3.New(0, 1, 0), Vector3.New(0, 2, 0)})
  )");
  EXPECT_EQ(tagger->tag, "fruit");
  EXPECT_FLOAT_EQ(tube->_radiusOne, 0.25f);
  // With radius 0.25 the limit is 0.5: the point at 0.4 is skipped, and 0.6 is kept because it is
  // measured from the last kept point, not the skipped one.
  EXPECT_EQ(drop->positions.size(), 2u);
  // Three positions with a ring of 4 sides each give 12 vertices.
  EXPECT_EQ(tube->mesh()->vertices().size(), 12u);
}

}  // namespace
