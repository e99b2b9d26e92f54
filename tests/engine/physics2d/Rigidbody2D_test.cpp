/*
 * Builds small 2D scenes from boxes, circles, polygons and edges, advances them in fixed steps of
 * 0.02 seconds and checks the poses that bodies write back to their transforms. Data flows both
 * ways: dynamic bodies drive their transforms, while kinematic bodies and colliders without a body
 * follow theirs. Many checks query the world right after a change, with no step in between, so
 * pending changes must reach the world before a query answers. Bad polygons and positions that are
 * not numbers must leave a collider without a shape and log the reason.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DFixture.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "support/LogCapture.h"

using namespace engine;
using testing_support::Physics2DTest;

namespace {

class Rigidbody2DTest : public Physics2DTest {};

TEST_F(Rigidbody2DTest, DynamicBodyFallsOntoStaticGroundAndWritesItsTransform) {
  box("Ground", {0, 0}, {10, 1}, false);
  SceneObject* crate = box("Crate", {0, 3}, {1, 1}, true);
  fixedSteps(1);
  float afterOne = crate->transform()->position().y;
  EXPECT_LT(afterOne, 3.0f);
  // Falling the two units to the ground takes about 0.64 seconds, and 150 steps are three seconds,
  // which leaves time to come to rest.
  fixedSteps(150);
  // Rests on the ground's top (0.5) with its half height above it, within Box2D's slop.
  EXPECT_NEAR(crate->transform()->position().y, 1.0f, 0.02f);
  EXPECT_NEAR(crate->GetComponent<Rigidbody2D>()->velocity().y, 0.0f, 0.01f);
}

TEST_F(Rigidbody2DTest, KinematicAndStaticBodiesFollowTheirTransform) {
  SceneObject* mover = box("Mover", {0, 0}, {1, 1}, true);
  mover->GetComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
  fixedSteps(5);
  EXPECT_FLOAT_EQ(mover->transform()->position().y, 0.0f);  // no gravity on kinematic bodies
  // No step follows this write. The query itself has to see the new place, and the old one must be
  // empty as well.
  mover->transform()->localPosition = {4, 0, 0};
  EXPECT_EQ(Physics2D::OverlapPoint({4, 0}), mover->GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);

  // The wall has no rigidbody, yet moving its transform must move its collider in the same way.
  SceneObject* wall = box("Wall", {-3, 0}, {1, 1}, false);
  wall->transform()->localPosition = {-6, 0, 0};
  EXPECT_EQ(Physics2D::OverlapPoint({-6, 0}), wall->GetComponent<Collider2D>());
}

TEST_F(Rigidbody2DTest, KinematicBodySwitchedToDynamicFallsAtOnce) {
  SceneObject* bead = circle("Bead", {0, 0}, 0.25f, true);
  auto* body = bead->GetComponent<Rigidbody2D>();
  body->setIsKinematic(true);
  fixedSteps(3);
  ASSERT_FLOAT_EQ(bead->transform()->position().y, 0.0f);
  // The body has been motionless for three steps, so the switch must also make it take part in the
  // simulation again. The single step that follows already has to show both a lower position and a
  // downward velocity.
  body->setIsKinematic(false);
  fixedSteps(1);
  EXPECT_LT(bead->transform()->position().y, 0.0f);
  EXPECT_LT(body->velocity().y, 0.0f);
}

TEST_F(Rigidbody2DTest, KinematicMovePositionArrivesInOneStepAndPushesDynamicBodies) {
  SceneObject* paddle = box("Paddle", {0, 0}, {1, 1}, true);
  auto* body = paddle->GetComponent<Rigidbody2D>();
  body->setBodyType(RigidbodyType2D::Kinematic);
  fixedSteps(1);
  // Covering two units in one step of 0.02 seconds means a speed of 100 units a second. Were that
  // speed kept after arrival, the paddle would fly on in the next step.
  body->MovePosition({2, 0});
  fixedSteps(1);
  EXPECT_NEAR(paddle->transform()->position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-4f);  // the sweep's velocity does not linger
}

TEST_F(Rigidbody2DTest, SettingsBeforeAndAfterJoiningTheWorldAgree) {
  SceneObject* a = box("A", {0, 0}, {1, 1}, true);
  auto* body = a->GetComponent<Rigidbody2D>();
  // These three are set before the first step and have to survive the body's entry into the world.
  // At 1 unit a second for 50 steps the body ends at x = 1, and y stays at 0 because gravity is
  // scaled away.
  body->setGravityScale(0);
  body->setVelocity({1, 0});
  body->setMass(4);
  fixedSteps(50);  // one second
  EXPECT_NEAR(a->transform()->position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(a->transform()->position().y, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(body->mass(), 4.0f);
  body->setFreezeRotation(true);
  // Without the freeze, 90 degrees a second over 10 steps would turn the body by 18 degrees.
  body->setAngularVelocity(90);
  fixedSteps(10);
  EXPECT_FLOAT_EQ(a->transform()->eulerAngles().z, 0.0f);
}

TEST_F(Rigidbody2DTest, RotationIsWrittenBackAroundZ) {
  SceneObject* wheel = circle("Wheel", {0, 0}, 0.5f, true);
  auto* body = wheel->GetComponent<Rigidbody2D>();
  body->setGravityScale(0);
  // Drag would slow the spin and leave the wheel short of the 90 degrees that one second at this
  // speed gives.
  body->setAngularDrag(0);
  body->setAngularVelocity(90);
  fixedSteps(50);
  EXPECT_NEAR(wheel->transform()->eulerAngles().z, 90.0f, 0.5f);
}

// Two runs of the same scene give the same poses, bit for bit.
TEST_F(Rigidbody2DTest, FixedStepsAreDeterministic) {
  auto run = [&] {
    std::vector<SceneObject*> objects{box("Ground", {0, 0}, {20, 1}, false)};
    // Odd indices make boxes and even ones circles, in five columns with heights rising by 0.6.
    // Index 7 is a box at x = 2 * 0.7 - 1.4 = 0 and y = 2 + 4.2 = 6.2, while index 2 below it is a
    // circle at x = 0.1. The offset makes pieces land off centre and tumble, which exercises
    // contacts and rotation.
    for (int i = 0; i < 30; ++i)
      objects.push_back(i % 2 ? box("B", {(i % 5) * 0.7f - 1.4f, 2.0f + i * 0.6f}, {0.5f, 0.5f}, true)
                              : circle("C", {(i % 5) * 0.7f - 1.3f, 2.0f + i * 0.6f}, 0.3f, true));
    fixedSteps(120);
    std::vector<float> poses;
    for (SceneObject* so : objects) {
      Vector3 p = so->transform()->position();
      poses.insert(poses.end(), {p.x, p.y, so->transform()->rotation().z});
    }
    // Removal must be immediate, or bodies of the first run would still be in the world when the
    // second is built.
    for (SceneObject* so : objects) DestroyImmediate(so);
    return poses;
  };
  std::vector<float> first = run();
  std::vector<float> second = run();
  // The comparison has no tolerance on purpose: a difference in the last bit of one float already
  // counts as a failure.
  EXPECT_EQ(first, second);
}

TEST_F(Rigidbody2DTest, DeactivatedOrDisabledCollidersLeaveTheWorldAtOnce) {
  SceneObject* a = box("A", {0, 0}, {1, 1}, false);
  SceneObject* b = box("B", {3, 0}, {1, 1}, false);
  SceneObject* c = box("C", {6, 0}, {1, 1}, false);
  a->SetActive(false);
  b->GetComponent<Collider2D>()->setEnabled(false);
  Destroy(c);  // deferred to the end of the frame, but out of the world now
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), nullptr);
  // Activating the object again must restore its collider without waiting for a step.
  a->SetActive(true);
  EXPECT_NE(Physics2D::OverlapPoint({0, 0}), nullptr);
}

// The reason is a fragment looked for inside the collider's full error text, so the rest of the
// wording may change.
struct BadShapeCase {
  const char* name;
  std::vector<Vector2> points;
  const char* reason;
};

TEST_F(Rigidbody2DTest, DegeneratePolygonsBuildNoShapeAndSayWhy) {
  const float nan = std::nanf("");
  const BadShapeCase cases[] = {
      {"two points", {{0, 0}, {1, 0}}, "at least three points"},
      {"no points", {}, "at least three points"},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}}, "no area"},
      {"all the same", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, "no area"},
      {"not a number", {{0, 0}, {nan, 0}, {0, 1}}, "not a finite number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture per case makes sure that the message was logged for this polygon and not for
    // an earlier one.
    LogCapture logs;
    auto* so = SceneObject::Create("Poly");
    auto* poly = so->AddComponent<PolygonCollider2D>();
    poly->setPoints(c.points);
    // Querying before reading the error makes the check hold whether the shape is built when the
    // points are set or when the world is next asked.
    EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0.1f}), nullptr);
    EXPECT_NE(poly->shapeError().find(c.reason), std::string::npos) << poly->shapeError();
    EXPECT_TRUE(logs.contains("PolygonCollider2D on 'Poly' has no shape"));
    // A step with a shapeless collider in the scene has to get through as well.
    fixedSteps(1);
    DestroyImmediate(so);
  }
}

TEST_F(Rigidbody2DTest, ConcavePolygonContainsOnlyItsOutline) {
  auto* so = SceneObject::Create("L");
  // An L: the notch at the top right is outside.
  so->AddComponent<PolygonCollider2D>()->setPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  EXPECT_NE(Physics2D::OverlapPoint({0.5f, 1.5f}), nullptr);
  EXPECT_NE(Physics2D::OverlapPoint({1.5f, 0.5f}), nullptr);
  // This point is inside the bounding box and on the straight line from (2, 1) to (1, 2), so it
  // would be found if the outline were filled out to a convex shape.
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), nullptr);
}

TEST_F(Rigidbody2DTest, EdgeColliderStopsABallButContainsNoPoint) {
  auto* floor = SceneObject::Create("Floor");
  floor->AddComponent<EdgeCollider2D>()->setPoints({{-5, 0}, {0, -1}, {5, 0}});
  SceneObject* ball = circle("Ball", {0, 2}, 0.25f, true);
  fixedSteps(100);
  // The ball settles in the V, whose sides rise 1 in 5. Touching both, its centre is 0.25 *
  // sqrt(1.04), about 0.255, above the vertex at y = -1, which gives about -0.745.
  EXPECT_NEAR(ball->transform()->position().y, -0.75f, 0.05f);
  // The queried point is the vertex itself: an edge chain has no interior, so even a point on the
  // line does not count as inside.
  EXPECT_EQ(Physics2D::OverlapPoint({0, -1}), nullptr);
}

TEST_F(Rigidbody2DTest, NaNPositionIsRefusedWithoutCrashing) {
  LogCapture logs;
  SceneObject* a = box("A", {0, 0}, {1, 1}, true);
  fixedSteps(1);
  a->transform()->localPosition = {std::nanf(""), 0, 0};
  fixedSteps(2);
  // The body keeps its last pose and writes it back.
  EXPECT_TRUE(std::isfinite(a->transform()->position().x));
  a->GetComponent<Rigidbody2D>()->MovePosition({std::nanf(""), 1});
  fixedSteps(1);
  SceneObject* b = box("B", {10, 0}, {1, 1}, false);
  b->transform()->localPosition = {10, std::nanf(""), 0};
  // Without a rigidbody there is no last pose to fall back on, so the collider loses its shape and
  // is gone from its old place too.
  EXPECT_EQ(Physics2D::OverlapPoint({10, 0}), nullptr);
  EXPECT_EQ(logs.count("BoxCollider2D on 'B' has no shape"), 1);
  fixedSteps(1);
}

}  // namespace
