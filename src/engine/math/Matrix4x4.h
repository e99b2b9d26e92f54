// 4x4 matrix for column vectors (M * v), stored column-major, addressed m(row, col).
#pragma once

#include <array>
#include <iosfwd>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Matrix4x4 {
  // Column-major: element (row, col) is at data[col * 4 + row].
  std::array<float, 16> data{};

  static const Matrix4x4 zero;
  static const Matrix4x4 identity;

  float& operator()(int row, int col) { return data[col * 4 + row]; }
  float operator()(int row, int col) const { return data[col * 4 + row]; }
  float& m(int row, int col) { return data[col * 4 + row]; }
  float m(int row, int col) const { return data[col * 4 + row]; }

  Vector4 GetColumn(int col) const { return {m(0, col), m(1, col), m(2, col), m(3, col)}; }
  Vector4 GetRow(int row) const { return {m(row, 0), m(row, 1), m(row, 2), m(row, 3)}; }
  void SetColumn(int col, Vector4 v);
  void SetRow(int row, Vector4 v);

  // Translation * rotation * scale: scales first, then rotates, then moves.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static Matrix4x4 Translate(Vector3 offset);
  static Matrix4x4 Rotate(Quaternion rotation);
  static Matrix4x4 Scale(Vector3 scale);
  // Left-handed projections (view space looks along +Z) into clip space -1..1 on every axis.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);

  // The zero matrix when this one is singular.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
  bool isIdentity() const;
  // The rotation part, for a matrix built from a rotation and a positive scale.
  Quaternion rotation() const;
  Vector3 lossyScale() const;

  // Full projective transform, dividing by w.
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform: ignores the bottom row; faster when the matrix has no projection.
  Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
            m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
            m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
  }
  // Direction transform: no translation.
  Vector3 MultiplyVector(Vector3 v) const {
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
  }
  std::string ToString() const;
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);

std::ostream& operator<<(std::ostream& out, const Matrix4x4& m);

}  // namespace engine
