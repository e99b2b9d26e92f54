/*
 * Checks that 3D colliders which can't be built explain why and work again once repaired. Each
 * case supplies one function that adds a broken collider and another that mends it. The test steps
 * the world after each and looks at the error text, the log and a ray through the origin.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics3d/CapsuleCollider.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Physics3DFixture.h"
#include "support/LogCapture.h"

using namespace engine;
using testing_support::Physics3DTest;

namespace {

class ColliderTest : public Physics3DTest {};

struct ShapeCase {
  const char* name;
  std::function<Collider*(SceneObject*)> breakIt;  // adds a collider that cannot be built
  // Gets the collider that `breakIt` returned, so its cast must name the type that was added
  // there.
  std::function<void(Collider*)> fix;
  const char* reason;
};

TEST_F(ColliderTest, ShapesThatCannotBeBuiltSayWhyAndBuildOnceFixed) {
  const float nan = std::nanf("");
  const ShapeCase cases[] = {
      {"sphere without radius",
       [](SceneObject* so) {
         auto* c = so->AddComponent<SphereCollider>();
         c->setRadius(0);
         return c;
       },
       [](Collider* c) { static_cast<SphereCollider*>(c)->setRadius(1); }, "the sphere has no radius"},
      {"capsule without radius",
       [](SceneObject* so) {
         auto* c = so->AddComponent<CapsuleCollider>();
         c->setRadius(0);
         return c;
       },
       [](Collider* c) { static_cast<CapsuleCollider*>(c)->setRadius(1); }, "the capsule has no radius"},
      {"box of no number",
       [nan](SceneObject* so) {
         // The lambda captures nan by value, because its value is only known at run time.
         auto* c = so->AddComponent<BoxCollider>();
         c->setSize({nan, 1, 1});
         return c;
       },
       [](Collider* c) {
         static_cast<BoxCollider*>(c)->setSize({1, 1, 1});
       },
       "the box's size is not made of finite numbers"},
      {"scale of no number",
       [nan](SceneObject* so) {
         // The sphere itself is valid here; the fault is in the transform, so the fix goes there
         // too.
         so->transform()->localScale = {nan, 1, 1};
         return so->AddComponent<SphereCollider>();
       },
       [](Collider* c) {
         c->transform()->localScale = {1, 1, 1};
       },
       "the collider's transform is not made of finite numbers"},
  };
  Ray down = Ray::Make({0, 5, 0}, {0, -1, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture logs;
    auto* so = SceneObject::Create("Shape");
    Collider* collider = c.breakIt(so);
    fixedSteps(1);
    EXPECT_EQ(collider->shapeError(), c.reason);
    // The text is matched from "on" onwards, as the collider type before it differs between cases.
    EXPECT_TRUE(logs.contains(std::string("on 'Shape' has no shape: ") + c.reason));
    EXPECT_FALSE(Physics::Raycast(down));
    c.fix(collider);
    fixedSteps(1);
    EXPECT_EQ(collider->shapeError(), "");
    EXPECT_EQ(Physics::Raycast(down).collider.get(), collider);
    // Removes the mended collider, which would otherwise stop the next case's ray.
    DestroyImmediate(so);
  }
}

}  // namespace
