/*
 * Builds, combines, inverts and takes apart 4x4 transforms. The builders start from identity or
 * zero and write just the elements that differ, relying on column vectors with the translation in
 * column 3. The determinant and the inverse share one set of 2x2 sub-determinants, so their signs
 * and indices have to stay in step. The queries read the basis back from the columns, which is
 * where TRS put it.
 */
#include "engine/math/Matrix4x4.h"

#include <fmt/format.h>

#include <ostream>

namespace engine {

void Matrix4x4::SetColumn(int col, Vector4 v) {
  for (int row = 0; row < 4; ++row) m(row, col) = v[row];
}

void Matrix4x4::SetRow(int row, Vector4 v) {
  for (int col = 0; col < 4; ++col) m(row, col) = v[col];
}

// Expects a unit quaternion and does not normalise it; another length would distort the result.
// For a 90 degree yaw, yy and wy are both 0.5, so r(0, 0) = 0 and r(0, 2) = 1: forward (0,0,1)
// becomes right (1,0,0).
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r = identity;
  r(0, 0) = 1.0f - 2.0f * (yy + zz);
  r(0, 1) = 2.0f * (xy - wz);
  r(0, 2) = 2.0f * (xz + wy);
  r(1, 0) = 2.0f * (xy + wz);
  r(1, 1) = 1.0f - 2.0f * (xx + zz);
  r(1, 2) = 2.0f * (yz - wx);
  r(2, 0) = 2.0f * (xz - wy);
  r(2, 1) = 2.0f * (yz + wx);
  r(2, 2) = 1.0f - 2.0f * (xx + yy);
  return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
  Matrix4x4 r = identity;
  r(0, 3) = offset.x;
  r(1, 3) = offset.y;
  r(2, 3) = offset.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
  Matrix4x4 r = identity;
  r(0, 0) = scale.x;
  r(1, 1) = scale.y;
  r(2, 2) = scale.z;
  return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  Matrix4x4 r = Rotate(rotation);
  // Scaling the columns of the rotation gives rotation * scale without a matrix product. Scaling
  // the rows instead would apply the scale after the rotation and shear a turned object.
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= scale.x;
    r(row, 1) *= scale.y;
    r(row, 2) *= scale.z;
  }
  r(0, 3) = position.x;
  r(1, 3) = position.y;
  r(2, 3) = position.z;
  return r;
}

// Each axis is scaled to a length of 2 and then shifted to centre on 0. With left = 0 and right =
// 800, x = 0 maps to -1 and x = 800 to 2 - 1 = 1. Opposite bounds must differ, since their
// difference is the divisor.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r = identity;
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = 2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

// The field of view is the vertical one; `aspect` (width over height) narrows x only. With zNear =
// 1 and zFar = 3 the z row is 2z - 3, and w is z: z = 1 gives -1 / 1 = -1, z = 3 gives 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  float f = 1.0f / std::tan(fovDegrees * kDeg2Rad * 0.5f);
  Matrix4x4 r = zero;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  r(2, 2) = (zFar + zNear) / (zFar - zNear);
  r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  // Copies view-space z into w, so the later divide shrinks distant points. Starting from zero
  // keeps r(3, 3) at 0; a 1 there would add to w.
  r(3, 2) = 1.0f;
  return r;
}

namespace {

// The 2x2 sub-determinants of the top (s) and bottom (c) row pairs, shared by the determinant and
// the inverse.
struct SubDeterminants {
  float s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
  explicit SubDeterminants(const Matrix4x4& a)
      : s0(a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1)),
        s1(a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2)),
        s2(a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3)),
        s3(a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2)),
        s4(a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3)),
        s5(a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3)),
        c0(a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1)),
        c1(a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2)),
        c2(a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3)),
        c3(a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2)),
        c4(a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3)),
        c5(a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3)) {}
  // Pairs each top sub-determinant with the bottom one over the other two columns: s0 uses columns
  // 0 and 1, c5 columns 2 and 3.
  float determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

}  // namespace

Matrix4x4 Matrix4x4::inverse() const {
  // Cofactor expansion over 2x2 sub-determinants of the top and bottom row pairs.
  const auto& a = *this;
  const SubDeterminants d(a);
  // The bindings follow the declaration order of the fields, so reordering those would silently
  // swap terms here.
  const auto& [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = d;
  float det = d.determinant();
  // The limit is on the determinant, which falls with the cube of a uniform scale: a scale of
  // 1e-11 gives 1e-33 and counts as singular.
  if (std::fabs(det) < 1e-30f) return zero;
  float k = 1.0f / det;
  Matrix4x4 r;
  // Result columns 0 and 1 combine rows 1 and 0 with the bottom sub-determinants; columns 2 and 3
  // combine rows 3 and 2 with the top ones.
  r(0, 0) = (a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * k;
  r(0, 1) = (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * k;
  r(0, 2) = (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * k;
  r(0, 3) = (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * k;
  r(1, 0) = (-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * k;
  r(1, 1) = (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * k;
  r(1, 2) = (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * k;
  r(1, 3) = (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * k;
  r(2, 0) = (a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * k;
  r(2, 1) = (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * k;
  r(2, 2) = (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * k;
  r(2, 3) = (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * k;
  r(3, 0) = (-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * k;
  r(3, 1) = (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * k;
  r(3, 2) = (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * k;
  r(3, 3) = (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * k;
  return r;
}

float Matrix4x4::determinant() const { return SubDeterminants(*this).determinant(); }

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = m(col, row);
  return r;
}

bool Matrix4x4::isIdentity() const { return *this == identity; }

// Lengths of the basis columns, so signs are lost: a scale of (-2, 1, 1) reads back as (2, 1, 1).
Vector3 Matrix4x4::lossyScale() const {
  return {Vector3{m(0, 0), m(1, 0), m(2, 0)}.magnitude(), Vector3{m(0, 1), m(1, 1), m(2, 1)}.magnitude(),
          Vector3{m(0, 2), m(1, 2), m(2, 2)}.magnitude()};
}

// LookRotation normalises both columns, which removes the scale. Column 0 is not read, so a
// mirrored x axis goes unnoticed.
Quaternion Matrix4x4::rotation() const {
  Vector3 forward = Vector3{m(0, 2), m(1, 2), m(2, 2)};
  Vector3 up = Vector3{m(0, 1), m(1, 1), m(2, 1)};
  return Quaternion::LookRotation(forward, up);
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector3 r = MultiplyPoint3x4(p);
  float w = m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3);
  // A point with w = 0 has no finite image and comes back undivided. Under Perspective these are
  // the points with view-space z = 0.
  return w == 0.0f ? r : r / w;
}

std::string Matrix4x4::ToString() const {
  std::string text;
  for (int row = 0; row < 4; ++row)
    text += fmt::format("{:.5f}\t{:.5f}\t{:.5f}\t{:.5f}\n", m(row, 0), m(row, 1), m(row, 2), m(row, 3));
  return text;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      r(row, col) =
          a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
  return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

// The tolerance is absolute per element. Near 1000 neighbouring floats are about 6e-5 apart, so
// large translations must match exactly.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i)
    if (std::fabs(a.data[i] - b.data[i]) > 1e-5f) return false;
  return true;
}

std::ostream& operator<<(std::ostream& out, const Matrix4x4& m) { return out << m.ToString(); }

}  // namespace engine
