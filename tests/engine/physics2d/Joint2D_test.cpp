/*
 * Hangs small circles from spring and distance joints, runs a number of fixed steps, then checks
 * where the circle ended up and what was reported. A joint without a connected body holds to a
 * fixed point of the world; with one, it follows that body. Bodies used as holders are made static
 * or kinematic, so the joint cannot drag them and only the hung circle moves. The cases cover
 * settling, automatic length, breaking, reconnecting at run time and losing the connected body.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics2d/DistanceJoint2D.h"
#include "engine/physics2d/Physics2DFixture.h"
#include "engine/physics2d/SpringJoint2D.h"
#include "support/LogCapture.h"

using namespace engine;
using testing_support::Physics2DTest;

namespace {

class Joint2DTest : public Physics2DTest {
 protected:
  // A bead hanging from a fixed anchor point at (0, 0).
  SpringJoint2D* hang(SceneObject* bead, float distance, float frequency, float damping) {
    auto* spring = bead->AddComponent<SpringJoint2D>();
    // Without this the length would come from the starting positions instead of the distance
    // passed in.
    spring->setAutoConfigureDistance(false);
    spring->setDistance(distance);
    spring->setFrequency(frequency);
    spring->setDampingRatio(damping);
    spring->setConnectedAnchor({0, 0});
    return spring;
  }
};

TEST_F(Joint2DTest, SpringSettlesAtItsDistanceStretchedByTheWeight) {
  SceneObject* bead = circle("Bead", {0, -1}, 0.1f, true);
  bead->GetComponent<Rigidbody2D>()->setMass(1);
  hang(bead, 2, 2, 0.7f);
  // The bead starts at half the rest length, so the spring first pushes it down; 400 steps, 8 s,
  // leave the damping time to bring it to rest.
  fixedSteps(400);
  // k = m (2 pi f)^2 = 157.9; the weight stretches it by g / (2 pi f)^2 = 0.062.
  EXPECT_NEAR(bead->transform()->position().y, -2.062f, 0.01f);
  EXPECT_NEAR(bead->transform()->position().x, 0.0f, 1e-3f);
}

TEST_F(Joint2DTest, DistanceJointHoldsItsLengthAndAutoConfiguresIt) {
  // Made dynamic only to get a Rigidbody2D that the joint can connect to; the next line fixes it
  // in place.
  SceneObject* anchor = box("Anchor", {0, 0}, {0.2f, 0.2f}, true);
  anchor->GetComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
  SceneObject* bob = circle("Bob", {1.5f, 0}, 0.1f, true);
  auto* rod = bob->AddComponent<DistanceJoint2D>();
  rod->setConnectedBody(anchor->GetComponent<Rigidbody2D>());
  fixedSteps(100);
  // No distance was set, so the rod takes the 1.5 that separates the two objects at the start.
  EXPECT_FLOAT_EQ(rod->distance(), 1.5f);
  Vector3 p = bob->transform()->position();
  EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 1.5f, 0.01f);
  EXPECT_LT(p.y, -0.5f);  // swung down
}

TEST_F(Joint2DTest, JointBreaksAtItsBreakForceAndTellsItsObject) {
  struct Case {
    float breakForce;
    bool breaks;
  };
  // The bead weighs 9.81 N; held still, the joint carries that.
  for (Case c : {Case{20, false}, Case{5, true}}) {
    SCOPED_TRACE(c.breakForce);
    log.clear();
    SceneObject* bead = circle("Bead", {0, -1}, 0.1f, true);
    bead->GetComponent<Rigidbody2D>()->setMass(1);
    auto* rope = bead->AddComponent<DistanceJoint2D>();
    rope->setConnectedAnchor({0, 0});
    rope->setBreakForce(c.breakForce);
    listen(bead);
    fixedSteps(30);
    EXPECT_EQ(log, c.breaks ? std::vector<std::string>{"Bead:JointBreak:"} : std::vector<std::string>{});
    // Looked up again instead of using rope, which may point to a joint that no longer exists.
    EXPECT_EQ(bead->GetComponent<DistanceJoint2D>() == nullptr, c.breaks);  // a broken joint goes
    // Held, the bead stays near y = -1; free for most of 30 steps, 0.6 s, it drops by more than 1.
    EXPECT_EQ(bead->transform()->position().y < -2, c.breaks);              // and the bead falls
    DestroyImmediate(bead);
  }
}

// A chain link handed from one holder to another at run time swings from the new one at once.
TEST_F(Joint2DTest, ReconnectedSpringPullsTowardsTheNewBody) {
  auto holder = [&](const char* name, float x) {
    SceneObject* so = box(name, {x, 0}, {0.2f, 0.2f}, true);
    so->GetComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
    return so->GetComponent<Rigidbody2D>();
  };
  Rigidbody2D* left = holder("Left", -2);
  Rigidbody2D* right = holder("Right", 2);
  // Starts directly below the left holder at exactly the rest length of 1.
  SceneObject* link = circle("Link", {-2, -1}, 0.1f, true);
  auto* spring = link->AddComponent<SpringJoint2D>();
  spring->setAutoConfigureDistance(false);
  spring->setDistance(1);
  spring->setFrequency(3);
  spring->setDampingRatio(1);
  spring->setConnectedBody(left);
  fixedSteps(100);
  EXPECT_NEAR(link->transform()->position().x, -2.0f, 0.05f);
  spring->setConnectedBody(right);
  fixedSteps(1);
  // The link is now about 4.1 from its holder with a rest length of 1, so a single step must
  // already give it speed to the right.
  EXPECT_GT(link->GetComponent<Rigidbody2D>()->velocity().x, 0.0f);
  fixedSteps(300);
  Vector3 p = link->transform()->position();
  // Only the distance from the new holder is checked, since damping acts along the spring and the
  // link may still be swinging sideways.
  EXPECT_NEAR(std::hypot(p.x - 2, p.y), 1.0f, 0.25f);  // swinging below the new holder
}

TEST_F(Joint2DTest, JointToADestroyedBodyLeavesTheWorldWithAnError) {
  LogCapture logs;
  SceneObject* holder = box("Holder", {0, 0}, {0.2f, 0.2f}, true);
  holder->GetComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
  SceneObject* bead = circle("Bead", {0, -1}, 0.1f, true);
  auto* spring = bead->AddComponent<SpringJoint2D>();
  spring->setConnectedBody(holder->GetComponent<Rigidbody2D>());
  fixedSteps(2);
  ASSERT_TRUE(spring->inWorld());
  Destroy(holder);
  fixedSteps(30);
  EXPECT_FALSE(spring->inWorld());
  // Exactly one message in 30 steps: the loss is reported once, not on every step.
  EXPECT_EQ(logs.count("its connected body has been destroyed"), 1);
  EXPECT_LT(bead->transform()->position().y, -2.0f);  // nothing holds it
  // Connected again, it holds again.
  SceneObject* other = box("Other", {0, 0}, {0.2f, 0.2f}, true);
  other->GetComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
  // The spring component outlived its connected body, so setting a new one is enough to bring it
  // back into the world.
  spring->setConnectedBody(other->GetComponent<Rigidbody2D>());
  fixedSteps(1);
  EXPECT_TRUE(spring->inWorld());
}

}  // namespace
