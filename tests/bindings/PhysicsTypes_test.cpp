// What templates and scripts reach of 2D and 3D physics: components built from a template, queries
// and their records read from Lua.
#include <gtest/gtest.h>

#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DFixture.h"
#include "engine/physics2d/SpringJoint2D.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/physics3d/Physics3DFixture.h"
#include "engine/reflect/Registry.h"
#include "engine/templates/TemplateLoader.h"
#include "luabind/LuaState.h"
#include "support/ScriptFixture.h"

using namespace engine;

namespace {

using PhysicsTypesTest = testing_support::ScriptTest<testing_support::Physics3DTest>;

// The link hangs one unit below a kinematic hook, and its spring names the hook's body by template
// id.
const char* kChain = R"({
  "name": "Chain",
  "children": [
    {"name": "Hook", "id": "hook", "transform": {"position": [0, 0, 0]},
     "components": [{"type": "Engine.Rigidbody2D", "fields": {"bodyType": "Kinematic"}}]},
    {"name": "Link", "transform": {"position": [0, -1, 0]},
     "components": [
       {"type": "Engine.Rigidbody2D", "fields": {"mass": 2, "drag": 0.5}},
       {"type": "Engine.CircleCollider2D", "fields": {"radius": 0.25, "isTrigger": false}},
       {"type": "Engine.SpringJoint2D", "fields": {"connectedBody": {"ref": "hook", "component": "Engine.Rigidbody2D"},
                                                  "frequency": 4, "dampingRatio": 0.5, "breakForce": 1000}}]}
  ]})";

TEST_F(PhysicsTypesTest, TemplatesSetBodiesCollidersAndJoints) {
  auto built = TemplateLoader::Instantiate(nlohmann::json::parse(kChain));
  ASSERT_TRUE(built) << built.error();
  SceneObject* link = SceneObject::Find("Chain/Link");
  ASSERT_NE(link, nullptr);
  auto* spring = link->GetComponent<SpringJoint2D>();
  ASSERT_NE(spring, nullptr);
  EXPECT_EQ(spring->connectedBody(), SceneObject::Find("Chain/Hook")->GetComponent<Rigidbody2D>());
  EXPECT_FLOAT_EQ(spring->frequency(), 4);
  EXPECT_FLOAT_EQ(link->GetComponent<Rigidbody2D>()->mass(), 2);
  // The point is the centre of the link's circle, so the collider is already found before a
  // physics step has run.
  EXPECT_EQ(Physics2D::OverlapPoint({0, -1}), link->GetComponent<Collider2D>());
  fixedSteps(100);
  // The link weighs about 2 * 9.81 = 19.6, far below the break force of 1000, so the joint must
  // survive.
  EXPECT_TRUE(spring->inWorld());
  // A spring of 4 Hz sags by g / (2 * pi * 4)^2, whatever the mass: 9.81 / 632 is about 0.016, so
  // the link rests near -1.016. The hundred steps give the swing time to die down.
  EXPECT_NEAR(link->transform()->position().y, -1.0f - 9.81f / std::pow(2 * 3.14159f * 4, 2), 0.02f);
}

TEST_F(PhysicsTypesTest, ScriptsQueryBothWorldsAndReadTheRecords) {
  auto* card = SceneObject::Create("Card");
  // The circle covers -1 to 1 around the origin in the 2D world, while the quad stands at z = 5 in
  // the 3D one.
  card->AddComponent<CircleCollider2D>()->setRadius(1);
  SceneObject* quad = meshObject("Quad", Quad());
  quad->transform()->localPosition = {0, 0, 5};
  struct Case {
    const char* expression;
    Value expected;
  };
  // An empty expected value means nil, a miss. The circle around 1.5 with radius 0.6 reaches in to
  // 0.9 and so touches the card; the ray from -5 meets its edge at -1, after 4 units. A ray that
  // starts inside the card still hits, even with length 0. The 3D ray limited to 2 stops short of
  // the quad at 5, and a NaN direction is a miss, not an error. The layer mask has all bits set
  // but bit 2.
  const Case cases[] = {
      {"Engine.Physics2D.OverlapPoint(Vector2.New(0.5, 0)):GetSceneObject():GetName()", Value("Card")},
      {"#Engine.Physics2D.OverlapCircleAll(Vector2.New(1.5, 0), 0.6)", Value(1)},
      {"Engine.Physics2D.OverlapBox(Vector2.New(5, 5), Vector2.New(1, 1), 45)", Value()},
      {"Engine.Physics2D.Raycast(Vector2.New(-5, 0), Vector2.New(1, 0)).distance", Value(4.0)},
      {"Engine.Physics2D.Raycast(Vector2.New(-5, 0), Vector2.New(0, 1))", Value()},
      {"Engine.Physics2D.Raycast(Vector2.New(0, 0), Vector2.New(1, 0), "
       "0).collider:GetSceneObject():GetName()",
       Value("Card")},
      {"#Engine.Physics2D.GetRayIntersectionAll(Vector3.New(0, 0, -10), Vector3.New(0, 0, 1))", Value(1)},
      {"Engine.Physics.Raycast(Vector3.New(0.5, 0, 0), Vector3.New(0, 0, 1)).textureCoord.x", Value(0.75)},
      {"Engine.Physics.Raycast(Vector3.New(0.5, 0, 0), Vector3.New(0, 0, 1)).triangleIndex", Value(0)},
      {"Engine.Physics.Raycast(Vector3.New(0.5, 0, 0), Vector3.New(0, 0, 1), 2)", Value()},
      {"Engine.Physics.Raycast(Vector3.New(0, 0, 0), Vector3.New(0, 0, 0/0))", Value()},
      {"#Engine.Physics.RaycastAll(Vector3.New(0.5, 0, 0), Vector3.New(0, 0, 1))", Value(1)},
      {"Engine.Physics2D.DefaultRaycastLayers == 0xFFFFFFFB", Value(true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    Value v = eval(c.expression);
    // Numbers are compared with a tolerance because hits are computed in floating point; names,
    // booleans and nil must match exactly.
    if (c.expected.isNumber())
      EXPECT_NEAR(v.asNumber(), c.expected.asNumber(), 1e-4);
    else
      EXPECT_EQ(v, c.expected) << v.asString();
  }
}

}  // namespace
