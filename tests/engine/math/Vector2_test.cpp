/*
 * Checks the angle, length and clamping helpers of the 2D vector.
 */
#include "engine/math/Vector2.h"

#include <gtest/gtest.h>

#include "engine/math/Vector3.h"

using namespace engine;

TEST(Vector2, AnglesAndHelpers) {
  // Counter-clockwise turns are positive, so right to up is 90 and the reverse is -90.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
  EXPECT_TRUE((Vector2::Perpendicular(Vector2::right) == Vector2::up));
  EXPECT_FLOAT_EQ((Vector2{3, 4}.magnitude()), 5.0f);
  EXPECT_TRUE((Vector2::MoveTowards({0, 0}, {0, 10}, 4) == Vector2{0, 4}));
  // The length 10 is cut to 5, which halves both components.
  EXPECT_TRUE((Vector2::ClampMagnitude({6, 8}, 5) == Vector2{3, 4}));
  EXPECT_TRUE((Vector3::FromVector2({1, 2}, 3).xy() == Vector2{1, 2}));
}
