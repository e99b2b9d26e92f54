/*
 * Checks vector arithmetic and the geometric helpers built on it against values worked out by
 * hand. Several cases cover the edges: a vector too short to normalise, an interpolation factor
 * above 1, a step longer than the distance left, and an angle to the zero vector.
 */
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include "engine/math/MathFixture.h"

using namespace engine;
using engine::mathtest::ExpectNear;

TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
  // The three checks are one cycle, up to forward to right and back to up; swapping the operands
  // of a cross product flips its sign.
  ExpectNear(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
  ExpectNear(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
  ExpectNear(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
}

TEST(Vector3, LengthsAndNormalisation) {
  Vector3 v{3, 4, 12};
  // 9 + 16 + 144 = 169, whose root is 13, so the expected values are exact.
  EXPECT_FLOAT_EQ(v.sqrMagnitude(), 169.0f);
  EXPECT_FLOAT_EQ(v.magnitude(), 13.0f);
  ExpectNear(v.normalized(), {3.0f / 13, 4.0f / 13, 12.0f / 13});
  // A vector too short to have a direction normalises to zero instead of to NaN.
  ExpectNear(Vector3{1e-7f, 0, 0}.normalized(), Vector3::zero);
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
  EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
}

TEST(Vector3, ClampMoveAndLerp) {
  ExpectNear(Vector3::ClampMagnitude({0, 10, 0}, 2), {0, 2, 0});
  ExpectNear(Vector3::ClampMagnitude({0, 1, 0}, 2), {0, 1, 0});
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  // Never overshoots.
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
  ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 0.5f), {5, 10, 15});
  // Lerp clamps the factor 2 to 1 and stops at the end point; LerpUnclamped carries on to twice
  // the way.
  ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 2.0f), {10, 20, 30});
  ExpectNear(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, 2.0f), {20, 40, 60});
}

TEST(Vector3, AnglesProjectionsAndReflection) {
  EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::right), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f, 1e-3f);
  // The zero vector has no direction, and the angle to it is defined as 0 instead of NaN.
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero, Vector3::right), 0.0f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
  // The sign follows the axis: seen about up, forward to right is positive, and left is the same
  // turn the other way.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
  // The target need not have unit length: the dot product 6 over the squared length 4 scales {0,
  // 2, 0} by 1.5, giving 3.
  ExpectNear(Vector3::Project({2, 3, 4}, {0, 2, 0}), {0, 3, 0});
  ExpectNear(Vector3::ProjectOnPlane({2, 3, 4}, Vector3::up), {2, 0, 4});
  ExpectNear(Vector3::Reflect({1, -1, 0}, Vector3::up), {1, 1, 0});
}

TEST(Vector3, OperatorsAndApproximateEquality) {
  Vector3 a{1, 2, 3};
  ExpectNear(a + Vector3{1, 1, 1}, {2, 3, 4});
  ExpectNear(a - Vector3{1, 1, 1}, {0, 1, 2});
  ExpectNear(a * 2.0f, {2, 4, 6});
  ExpectNear(2.0f * a, {2, 4, 6});
  ExpectNear(a / 2.0f, {0.5f, 1, 1.5f});
  ExpectNear(a * Vector3{2, 3, 4}, {2, 6, 12});
  ExpectNear(-a, {-1, -2, -3});
  // Equality has a tolerance: a gap of about 1e-6 counts as equal, one of 1e-3 does not.
  EXPECT_TRUE((a == Vector3{1, 2, 3.000001f}));
  EXPECT_FALSE((a == Vector3{1, 2, 3.001f}));
  EXPECT_FLOAT_EQ(a[2], 3.0f);
}
