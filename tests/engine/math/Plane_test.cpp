/*
 * Checks a plane's stored normal and distance, its point queries and its ray test, mainly on a
 * ground plane at height 1.
 */
#include "engine/math/Plane.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/MathFixture.h"

using namespace engine;
using engine::mathtest::ExpectNear;

TEST(Plane, DistanceSideAndRaycast) {
  Plane ground = Plane::FromNormalPoint({0, 2, 0}, {5, 1, 5});
  ExpectNear(ground.normal, Vector3::up);
  // The distance is minus the dot product of the unit normal and the point, here -1, so a point at
  // height 4 measures 4 - 1 = 3.
  EXPECT_FLOAT_EQ(ground.distance, -1.0f);
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({0, 4, 0}), 3.0f);
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({0, -1, 0}), -2.0f);
  EXPECT_TRUE(ground.GetSide({0, 4, 0}));
  ExpectNear(ground.ClosestPointOnPlane({3, 7, 3}), {3, 1, 3});

  float enter = 0.0f;
  EXPECT_TRUE(ground.Raycast(Ray::Make({0, 5, 0}, {0, -1, 1}), enter));
  EXPECT_NEAR(enter, 4.0f * std::sqrt(2.0f), 1e-4f);
  // A miss still writes `enter`: negative when the plane lies behind the ray, 0 when the ray runs
  // parallel to it.
  EXPECT_FALSE(ground.Raycast(Ray::Make({0, 5, 0}, Vector3::up), enter));
  EXPECT_LT(enter, 0.0f);
  EXPECT_FALSE(ground.Raycast(Ray::Make({0, 5, 0}, Vector3::right), enter));
  EXPECT_FLOAT_EQ(enter, 0.0f);

  Plane fromPoints = Plane::FromPoints({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  ExpectNear(fromPoints.normal, Vector3::up);
  ExpectNear(fromPoints.flipped().normal, Vector3::down);
}
