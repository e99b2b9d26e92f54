#include "engine/Engine.h"

#include <gtest/gtest.h>

#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/PhysicsWorld3D.h"

namespace engine {
namespace {

// The worlds are the engine's: what one run sets does not carry into the next.
TEST(EngineTest, EachEngineHasItsOwnPhysicsWorlds) {
  Vector2 gravity2d;
  Vector3 gravity3d;
  {
    Engine first(std::make_unique<ManualClock>());
    gravity2d = first.physics2d().gravity();
    gravity3d = first.physics3d().gravity();
    Physics2D::setGravity({0, -1});
    Physics::setGravity({0, -2, 0});
    EXPECT_EQ(&PhysicsWorld2D::Get(), &first.physics2d());
    EXPECT_EQ(first.physics2d().gravity(), (Vector2{0, -1}));
    EXPECT_EQ(first.physics3d().gravity(), (Vector3{0, -2, 0}));
  }
  Engine second(std::make_unique<ManualClock>());
  EXPECT_EQ(Physics2D::gravity(), gravity2d);
  EXPECT_EQ(Physics::gravity(), gravity3d);
}

}  // namespace
}  // namespace engine
