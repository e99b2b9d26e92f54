/*
 * Checks 4x4 matrices from their memory layout up to projections: building, applying, multiplying,
 * inverting and transposing them. Expected values are small enough to work out by hand, and
 * rotations are compared as rotations, not by component.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include "engine/math/MathFixture.h"

using namespace engine;
using engine::mathtest::ExpectNear;
using engine::mathtest::ExpectSameRotation;

TEST(Matrix4x4, StorageIsColumnMajorWithTranslationInColumnThree) {
  Matrix4x4 t = Matrix4x4::Translate({5, 6, 7});
  EXPECT_FLOAT_EQ(t(0, 3), 5.0f);
  // An element sits at column * 4 + row, so row 0 of column 3 is data[12].
  EXPECT_FLOAT_EQ(t.data[12], 5.0f);
  EXPECT_FLOAT_EQ(t.data[13], 6.0f);
  EXPECT_FLOAT_EQ(t.m(2, 3), 7.0f);
  EXPECT_TRUE((t.GetColumn(3) == Vector4{5, 6, 7, 1}));
  EXPECT_TRUE((t.GetRow(0) == Vector4{1, 0, 0, 5}));
}

TEST(Matrix4x4, TrsScalesThenRotatesThenMoves) {
  Matrix4x4 m = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 3, 4});
  // (0,0,1) scaled to (0,0,4), yawed to (4,0,0), moved to (14,0,0).
  ExpectNear(m.MultiplyPoint({0, 0, 1}), {14, 0, 0});
  // (1,1,0) scales to (2,3,0), the yaw turns it to (0,3,-2), and the move adds 10 to x.
  ExpectNear(m.MultiplyPoint3x4({1, 1, 0}), {10, 3, -2});
  // A direction is scaled and turned but not moved.
  ExpectNear(m.MultiplyVector({0, 0, 1}), {4, 0, 0});
  ExpectNear(m.lossyScale(), {2, 3, 4});
  ExpectSameRotation(m.rotation(), Quaternion::Euler(0, 90, 0));
  EXPECT_TRUE(m == Matrix4x4::Translate({10, 0, 0}) * Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)) *
                       Matrix4x4::Scale({2, 3, 4}));
}

TEST(Matrix4x4, InverseUndoesTheTransform) {
  Matrix4x4 m = Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(30, 45, 60), {2, 0.5f, 3});
  EXPECT_TRUE((m * m.inverse()).isIdentity());
  EXPECT_TRUE((m.inverse() * m).isIdentity());
  Vector3 p{0.25f, 7, -3};
  ExpectNear(m.inverse().MultiplyPoint(m.MultiplyPoint(p)), p);
  // Only the scale changes volume: 2 * 0.5 * 3 = 3.
  EXPECT_NEAR(m.determinant(), 3.0f, 1e-4f);
  // A projection has a full bottom row; the general inverse must handle it too.
  Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100);
  EXPECT_TRUE((proj * proj.inverse()).isIdentity());
  // A zero scale on y cannot be undone; the inverse is then the zero matrix, not a set of
  // infinities.
  EXPECT_TRUE(Matrix4x4::Scale({1, 0, 1}).inverse() == Matrix4x4::zero);
}

TEST(Matrix4x4, TransposeAndProduct) {
  Matrix4x4 m;
  for (int i = 0; i < 16; ++i) m.data[i] = static_cast<float>(i + 1);
  Matrix4x4 t = m.transpose();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(t(r, c), m(c, r));
  // Row 0 of m is (1, 5, 9, 13); column 0 of m is (1, 2, 3, 4): 1 + 10 + 27 + 52.
  EXPECT_FLOAT_EQ((m * m)(0, 0), 90.0f);
  // A unit x vector picks out column 0.
  Vector4 v = m * Vector4{1, 0, 0, 0};
  EXPECT_TRUE((v == Vector4{1, 2, 3, 4}));
}

TEST(Matrix4x4, ProjectionsMapTheViewVolumeToClipSpace) {
  Matrix4x4 ortho = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 11);
  // Depth runs from -1 at the near plane to 1 at the far one, so z = 6, halfway from 1 to 11,
  // gives 0.
  ExpectNear(ortho.MultiplyPoint({4, 2, 11}), {1, 1, 1});
  ExpectNear(ortho.MultiplyPoint({-4, -2, 1}), {-1, -1, -1});
  ExpectNear(ortho.MultiplyPoint({0, 0, 6}), {0, 0, 0});
  Matrix4x4 persp = Matrix4x4::Perspective(90, 2, 1, 10);
  // MultiplyPoint divides by w, which brings the near plane to -1 and the far plane to 1.
  ExpectNear(persp.MultiplyPoint({0, 0, 1}), {0, 0, -1});
  ExpectNear(persp.MultiplyPoint({0, 0, 10}), {0, 0, 1});
  // With a 90 degree vertical view, y = z is the top edge and x = 2z the right edge.
  ExpectNear(persp.MultiplyPoint({10, 5, 5}), {1, 1, persp.MultiplyPoint({0, 0, 5}).z});
}
