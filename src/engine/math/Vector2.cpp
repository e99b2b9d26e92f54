/*
 * Implements the 2D vector operations that need a square root, trigonometry or formatting.
 * Near-zero lengths take an early exit before any division, and stream output goes through
 * ToString.
 */
#include "engine/math/Vector2.h"

#include <fmt/format.h>

#include <ostream>

namespace engine {

Vector2 Vector2::normalized() const {
  float length = magnitude();
  return length > kVectorEpsilon ? *this / length : zero;
}

std::string Vector2::ToString() const { return fmt::format("({:.2f}, {:.2f})", x, y); }

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  float sqr = v.sqrMagnitude();
  if (sqr <= maxLength * maxLength) return v;
  // One square root is taken only when shortening is needed: (3, 4) with limit 2 scales by 2 / 5
  // to (1.2, 1.6).
  return v * (maxLength / std::sqrt(sqr));
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
  Vector2 delta = target - current;
  float distance = delta.magnitude();
  if (distance <= maxDelta || distance == 0.0f) return target;
  return current + delta / distance * maxDelta;
}

Vector2 Vector2::Reflect(Vector2 direction, Vector2 normal) {
  // Expects a unit normal: (1, -1) against (0, 1) has dot -1 and gives (1, 1).
  return direction - 2.0f * Dot(direction, normal) * normal;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the ratio just past 1, where acos returns NaN, hence the clamp.
  return std::acos(Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * kRad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  float sign = from.x * to.y - from.y * to.x >= 0.0f ? 1.0f : -1.0f;
  return Angle(from, to) * sign;
}

std::ostream& operator<<(std::ostream& out, const Vector2& v) { return out << v.ToString(); }

}  // namespace engine
