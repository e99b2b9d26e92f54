/*
 * Defines a four-float value type with component-wise arithmetic, interpolation and conversions to
 * and from Vector3. All four components are treated alike: w takes part in dot products, lengths
 * and equality and has no special role as a homogeneous coordinate. Compound operators assign the
 * result of the plain ones, so a change to a plain operator reaches both.
 */
#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/MathCommon.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  // Defaults to 0 like the rest and must stay last, because the brace returns fill the fields in
  // declaration order.
  float w = 0.0f;

  static const Vector4 zero;
  static const Vector4 one;

  // With the default w of 0, the length of the result equals that of v.
  static constexpr Vector4 FromVector3(Vector3 v, float w = 0.0f) { return {v.x, v.y, v.z, w}; }
  // Drops w without dividing by it, so a perspective divide is up to the caller.
  constexpr Vector3 xyz() const { return {x, y, z}; }

  // Indices 0, 1 and 2 pick x, y and z; anything else falls through to w unchecked.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector4 normalized() const;
  void Normalize() { *this = normalized(); }
  std::string ToString() const;

  static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  // At t = 0 this returns a exactly, while at t = 1 rounding may leave it slightly off b.
  static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
  static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
  static float Distance(Vector4 a, Vector4 b);
  static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDelta);
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator*(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
constexpr Vector4 operator/(Vector4 a, Vector4 b) { return {a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator*(float s, Vector4 a) { return a * s; }
constexpr Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4& operator+=(Vector4& a, Vector4 b) { return a = a + b; }
constexpr Vector4& operator-=(Vector4& a, Vector4 b) { return a = a - b; }
constexpr Vector4& operator*=(Vector4& a, float s) { return a = a * s; }
constexpr Vector4& operator/=(Vector4& a, float s) { return a = a / s; }
// Since w is included, two vectors with the same xyz but clearly different w are unequal.
inline bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < kVectorEpsilonSqr; }

std::ostream& operator<<(std::ostream& out, const Vector4& v);

}  // namespace engine
