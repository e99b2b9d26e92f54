/*
 * Drops balls, hangs bobs on springs and moves bodies by hand, then steps the physics simulation
 * and checks where things end up. Each test builds its scene with the fixture's cube and ball
 * helpers, whose last argument decides whether the object gets a Rigidbody or stays static, and
 * advances it with fixedSteps. Results are read back through the transforms, the bodies'
 * velocities, the event log and raycasts. The expected numbers come from simple mechanics with a
 * mass of 1 and gravity of 9.81.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Physics3DFixture.h"
#include "engine/physics3d/SpringJoint.h"
#include "support/LogCapture.h"

using namespace engine;
using testing_support::EventLog3D;
using testing_support::Physics3DTest;

namespace {

class Rigidbody3DTest : public Physics3DTest {};

TEST_F(Rigidbody3DTest, BallFallsOntoAStaticFloorAndRests) {
  cube("Floor", {0, 0, 0}, {10, 1, 10}, false);
  SceneObject* b = ball("Ball", {0, 3, 0}, 0.5f, true);
  fixedSteps(200);
  // The floor is 1 thick and centred on 0, so its top lies at 0.5; a ball of radius 0.5 rests on
  // it with its centre at 1.
  EXPECT_NEAR(b->transform()->position().y, 1.0f, 0.03f);
  EXPECT_NEAR(b->GetComponent<Rigidbody>()->velocity().y, 0.0f, 0.05f);
}

TEST_F(Rigidbody3DTest, KinematicBodyFollowsItsTransformAndSwitchesToDynamicAtOnce) {
  SceneObject* b = ball("Ball", {0, 0, 0}, 0.5f, true);
  auto* body = b->GetComponent<Rigidbody>();
  body->setIsKinematic(true);
  fixedSteps(5);
  EXPECT_FLOAT_EQ(b->transform()->position().y, 0.0f);
  b->transform()->localPosition = {4, 0, 0};
  // No step has run since the move, so the query itself must pick up the new transform. A collider
  // still at x = 0 would be missed by a ray at x = 4.
  EXPECT_EQ(Physics::Raycast(Ray::Make({4, 0, -5}, {0, 0, 1})).collider.get(), b->GetComponent<Collider>());
  body->setIsKinematic(false);
  fixedSteps(1);
  EXPECT_LT(b->transform()->position().y, 0.0f);
  EXPECT_NEAR(b->transform()->position().x, 4.0f, 1e-4f);
}

TEST_F(Rigidbody3DTest, ConstraintsAndGravitySettingsHold) {
  SceneObject* b = ball("Ball", {0, 0, 0}, 0.5f, true);
  auto* body = b->GetComponent<Rigidbody>();
  body->setConstraints(static_cast<int>(RigidbodyConstraints::FreezePositionY));
  body->setVelocity({1, 5, 0});
  fixedSteps(50);
  // 50 steps at speed 1 cover one unit, so a step is 0.02 s. The upward velocity of 5 and gravity
  // are both held by the frozen axis.
  EXPECT_NEAR(b->transform()->position().x, 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(b->transform()->position().y, 0.0f);
  body->setConstraints(0);
  body->setUseGravity(false);
  // The sideways velocity from the first half is cleared, so with gravity off nothing is left to
  // move the body.
  body->setVelocity({0, 0, 0});
  fixedSteps(20);
  EXPECT_NEAR(b->transform()->position().y, 0.0f, 1e-4f);
}

TEST_F(Rigidbody3DTest, FixedStepsAreDeterministic) {
  auto run = [&] {
    std::vector<SceneObject*> objects{cube("Floor", {0, 0, 0}, {20, 1, 20}, false)};
    for (int i = 0; i < 20; ++i)
      objects.push_back(
          i % 2 ? cube("B", {(i % 4) * 0.6f - 1, 2.0f + i * 0.7f, (i % 3) * 0.3f}, {0.5f, 0.5f, 0.5f}, true)
                : ball("S", {(i % 4) * 0.6f - 1, 2.0f + i * 0.7f, (i % 3) * 0.3f}, 0.3f, true));
    fixedSteps(100);
    std::vector<float> poses;
    for (SceneObject* so : objects) {
      Vector3 p = so->transform()->position();
      Quaternion q = so->transform()->rotation();
      poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    // The objects must be gone before the next run begins, or the second pile would collide with
    // the first.
    for (SceneObject* so : objects) DestroyImmediate(so);
    return poses;
  };
  auto first = run();
  auto second = run();
  // The floats are compared exactly, without a tolerance: 7 numbers for each of 21 objects, so a
  // difference in the last bit of one pose fails.
  EXPECT_EQ(first, second);
}

TEST_F(Rigidbody3DTest, SpringSettlesAtItsMaximumDistancePlusTheStretchOfTheWeight) {
  SceneObject* b = ball("Bob", {0, -1, 0}, 0.1f, true);
  b->GetComponent<Rigidbody>()->setDrag(1);
  auto* spring = b->AddComponent<SpringJoint>();
  spring->setConnectedAnchor({0, 0, 0});
  spring->spring = 200;
  spring->damper = 20;
  spring->maxDistance = 2;
  fixedSteps(500);
  // Hanging still: k (d - 2) = m g.
  EXPECT_NEAR(b->transform()->position().y, -(2 + 9.81f / 200), 0.01f);
  // At rest the spring carries the whole weight: a stretch of 9.81 / 200 = 0.049 times the
  // stiffness of 200 gives 9.81.
  EXPECT_NEAR(spring->currentForce(), 9.81f, 0.1f);
}

TEST_F(Rigidbody3DTest, SpringBreaksAtItsBreakForceAndReportsIt) {
  for (float breakForce : {20.0f, 5.0f}) {
    SCOPED_TRACE(breakForce);
    log.clear();
    SceneObject* b = ball("Bob", {0, -1, 0}, 0.1f, true);
    b->GetComponent<Rigidbody>()->setDrag(1);
    auto* spring = b->AddComponent<SpringJoint>();
    spring->spring = 200;
    spring->damper = 20;
    spring->breakForce = breakForce;
    EventLog3D* l = listen(b);
    fixedSteps(200);
    // The hanging bob loads the spring with about 9.81, so a limit of 20 holds and a limit of 5
    // breaks.
    bool breaks = breakForce < 9.81f;
    EXPECT_EQ(log, breaks ? std::vector<std::string>{"Bob:JointBreak:"} : std::vector<std::string>{});
    if (breaks) {
      // The event carries the joint's limit, not the load that exceeded it.
      EXPECT_FLOAT_EQ(l->lastBreakForce, breakForce);
    }
    EXPECT_EQ(b->GetComponent<SpringJoint>() == nullptr, breaks);
    EXPECT_EQ(b->transform()->position().y < -5, breaks);
    DestroyImmediate(b);
  }
}

TEST_F(Rigidbody3DTest, SpringReconnectedToAnotherBodyPullsTowardsItAtOnce) {
  auto holder = [&](const char* name, float x) {
    SceneObject* so = ball(name, {x, 0, 0}, 0.1f, true);
    so->GetComponent<Rigidbody>()->setIsKinematic(true);
    return so->GetComponent<Rigidbody>();
  };
  Rigidbody* left = holder("Left", -2);
  Rigidbody* right = holder("Right", 2);
  SceneObject* link = ball("Link", {-2, -1, 0}, 0.1f, true);
  link->GetComponent<Rigidbody>()->setDrag(2);
  auto* spring = link->AddComponent<SpringJoint>();
  spring->spring = 100;
  spring->damper = 5;
  spring->maxDistance = 1;
  spring->setConnectedBody(left);
  fixedSteps(200);
  EXPECT_NEAR(link->transform()->position().x, -2.0f, 0.05f);
  spring->setConnectedBody(right);
  spring->setConnectedAnchor({0, 0, 0});
  fixedSteps(1);
  // The link is still near x = -2, far beyond the maximum distance of 1 from the new body, so a
  // single step must already give it speed to the right.
  EXPECT_GT(link->GetComponent<Rigidbody>()->velocity().x, 0.0f);
  fixedSteps(400);
  EXPECT_NEAR(link->transform()->position().x, 2.0f, 0.1f);
}

TEST_F(Rigidbody3DTest, SpringToADestroyedBodyStopsPullingWithAnError) {
  LogCapture logs;
  SceneObject* holder = ball("Holder", {0, 0, 0}, 0.1f, true);
  holder->GetComponent<Rigidbody>()->setIsKinematic(true);
  SceneObject* b = ball("Bob", {0, -1, 0}, 0.1f, true);
  auto* spring = b->AddComponent<SpringJoint>();
  spring->spring = 200;
  spring->setConnectedBody(holder->GetComponent<Rigidbody>());
  fixedSteps(5);
  Destroy(holder);
  fixedSteps(60);
  // One message over 60 steps: the error is not repeated on each step.
  EXPECT_EQ(logs.count("its connected body has been destroyed"), 1);
  // Free fall for 60 steps, or 1.2 s, covers about 7 units from y = -1, so a bob still held by the
  // spring could not get below -5.
  EXPECT_LT(b->transform()->position().y, -5.0f);
}

TEST_F(Rigidbody3DTest, NaNPositionsAreRefusedWithoutCrashing) {
  LogCapture logs;
  SceneObject* b = ball("Ball", {0, 0, 0}, 0.5f, true);
  fixedSteps(1);
  b->transform()->localPosition = {std::nanf(""), 0, 0};
  fixedSteps(2);
  EXPECT_TRUE(std::isfinite(b->transform()->position().x));  // the body writes its last pose back
  SceneObject* wall = cube("Wall", {10, 0, 0}, {1, 1, 1}, false);
  wall->transform()->localPosition = {10, std::nanf(""), 0};
  EXPECT_FALSE(Physics::Raycast(Ray::Make({10, 0, -5}, {0, 0, 1})));
  EXPECT_EQ(logs.count("BoxCollider on 'Wall' has no shape"), 1);
  // NaN also comes in through the body's own calls here, as a target position and as a force, and
  // must not reach the pose either.
  b->GetComponent<Rigidbody>()->MovePosition({0, std::nanf(""), 0});
  b->GetComponent<Rigidbody>()->AddForce({std::nanf(""), 0, 0});
  fixedSteps(1);
  EXPECT_TRUE(std::isfinite(b->transform()->position().y));
}

}  // namespace
