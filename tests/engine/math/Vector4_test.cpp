/*
 * Checks the 4D vector's length, dot product, interpolation and conversion from and to three
 * components.
 */
#include "engine/math/Vector4.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Vector4, ArithmeticAndLength) {
  Vector4 v{1, 2, 2, 4};
  // 1 + 4 + 4 + 16 = 25, so the length is 5.
  EXPECT_FLOAT_EQ(v.magnitude(), 5.0f);
  EXPECT_TRUE((v.normalized() == Vector4{0.2f, 0.4f, 0.4f, 0.8f}));
  EXPECT_FLOAT_EQ(Vector4::Dot(v, Vector4::one), 9.0f) << "sum of components";
  EXPECT_TRUE((Vector4::Lerp(Vector4::zero, v, 0.5f) == Vector4{0.5f, 1, 1, 2}));
  EXPECT_TRUE((Vector4::FromVector3({1, 2, 3}, 1).xyz() == Vector3{1, 2, 3}));
}
