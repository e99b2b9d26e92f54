/*
 * Defines a two-float value type whose arithmetic runs component by component and returns new
 * values. Lengths build on the squared length, normalising and distance build on length, and the
 * compound operators build on the plain ones. Small operations are constexpr or inline here, while
 * those needing more work are only declared.
 */
#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/MathCommon.h"

namespace engine {

struct Vector2 {
  // Both components default to zero. The struct stays an aggregate, so the brace returns below
  // depend on x being declared before y.
  float x = 0.0f;
  float y = 0.0f;

  // Only declared here because Vector2 is still incomplete inside its own body; the constexpr
  // definitions follow the struct.
  static const Vector2 zero;
  static const Vector2 one;
  static const Vector2 up;
  static const Vector2 down;
  static const Vector2 left;
  static const Vector2 right;

  // Index 0 is x and every other index gives y, with no range check.
  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector2 normalized() const;
  // A vector too short to normalise becomes zero, so the result is not certain to have length 1.
  void Normalize() { *this = normalized(); }
  std::string ToString() const;

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
  // Extrapolates when t leaves 0..1: from x = 0 to x = 10, t = 1.5 gives 15.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
  // Rotated 90 degrees counter-clockwise.
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  static float Distance(Vector2 a, Vector2 b);
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta);
  static Vector2 Reflect(Vector2 direction, Vector2 normal);
  // Unsigned angle in degrees, 0..180.
  static float Angle(Vector2 from, Vector2 to);
  // Signed angle in degrees, positive counter-clockwise.
  static float SignedAngle(Vector2 from, Vector2 to);
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
// Multiplies component by component, like Scale; use Dot for the scalar product.
constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
constexpr Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
constexpr Vector2& operator*=(Vector2& a, float s) { return a = a * s; }
constexpr Vector2& operator/=(Vector2& a, float s) { return a = a / s; }
// Approximate equality that compares squared lengths to avoid a root. It is not transitive: a == b
// and b == c do not guarantee a == c, so it does not suit hashing or ordered keys.
inline bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < kVectorEpsilonSqr; }

std::ostream& operator<<(std::ostream& out, const Vector2& v);

}  // namespace engine
