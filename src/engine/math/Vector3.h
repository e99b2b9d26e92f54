/*
 * Defines a three-float value type with component-wise operators, dot and cross products, and
 * conversions to and from Vector2. Calls take vectors by value and hand back new ones; only
 * indexing, Normalize and the compound operators change a vector in place. Direction constants put
 * right on +x, up on +y and forward on +z, and the cross product and signed angle follow that
 * layout.
 */
#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/MathCommon.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Vector3 {
  // The order x, y, z is relied on by each brace-initialised return below, so reordering the
  // fields would silently swap components.
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // Declared here and defined after the struct, since a constexpr member of the type itself needs
  // the complete type.
  static const Vector3 zero;
  static const Vector3 one;
  static const Vector3 up;
  static const Vector3 down;
  static const Vector3 left;
  static const Vector3 right;
  static const Vector3 forward;
  static const Vector3 back;

  // Places the 2D vector in the xy plane at depth z; xy() is the reverse and drops z.
  static constexpr Vector3 FromVector2(Vector2 v, float z = 0.0f) { return {v.x, v.y, z}; }
  constexpr Vector2 xy() const { return {x, y}; }

  // Any index other than 0 or 1 reaches z, including negative ones, so callers must keep i in
  // 0..2.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  // Cheaper than magnitude() when only comparing lengths; compare it with a squared limit.
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const;
  void Normalize() { *this = normalized(); }
  std::string ToString() const;

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, as swapping the arguments negates the result: right x up gives (0, 0, 1), which
  // is forward. Parallel inputs give zero.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // Runs t through Clamp01 first, so use LerpUnclamped where overshoot is wanted.
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
  static float Distance(Vector3 a, Vector3 b);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
  static Vector3 Reflect(Vector3 direction, Vector3 normal);
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  // Unsigned angle in degrees, 0..180.
  static float Angle(Vector3 from, Vector3 to);
  // Angle in degrees, signed like a rotation about `axis` (Euler(0, 90, 0) turns forward by +90 about up).
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator*(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// The divisor's components are not tested; a zero one yields infinity or NaN.
constexpr Vector3 operator/(Vector3 a, Vector3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
constexpr Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
constexpr Vector3& operator*=(Vector3& a, float s) { return a = a * s; }
constexpr Vector3& operator/=(Vector3& a, float s) { return a = a / s; }
// Tolerant comparison on the squared distance, so tiny rounding differences still compare equal. A
// NaN component makes the result false.
inline bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < kVectorEpsilonSqr; }

std::ostream& operator<<(std::ostream& out, const Vector3& v);

}  // namespace engine
