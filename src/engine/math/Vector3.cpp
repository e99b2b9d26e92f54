/*
 * Implements the 3D operations that need roots, trigonometry, projection or formatting. Projection
 * onto a plane is what remains after projection onto its normal, and a signed angle is the
 * unsigned one with a sign taken from the cross product.
 */
#include "engine/math/Vector3.h"

#include <fmt/format.h>

#include <ostream>

namespace engine {

Vector3 Vector3::normalized() const {
  float length = magnitude();
  return length > kVectorEpsilon ? *this / length : zero;
}

std::string Vector3::ToString() const { return fmt::format("({:.2f}, {:.2f}, {:.2f})", x, y, z); }

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float sqr = v.sqrMagnitude();
  if (sqr <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sqr));
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
  Vector3 delta = target - current;
  float distance = delta.magnitude();
  // The zero test also covers a negative maxDelta, where the first test fails at distance 0 and
  // the division below would give NaN.
  if (distance <= maxDelta || distance == 0.0f) return target;
  return current + delta / distance * maxDelta;
}

Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
  return direction - 2.0f * Dot(direction, normal) * normal;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sqr = onNormal.sqrMagnitude();
  if (sqr < 1e-15f) return zero;
  // Dividing by the squared length frees onNormal from being unit length: (3, 4, 0) onto (2, 0, 0)
  // gives 6 / 4 * 2 = 3 along x.
  return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  return std::acos(Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * kRad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  // Only the side the axis points to matters, not its length. A zero dot, as for opposite vectors,
  // counts as positive.
  float sign = Dot(axis, Cross(from, to)) >= 0.0f ? 1.0f : -1.0f;
  return Angle(from, to) * sign;
}

std::ostream& operator<<(std::ostream& out, const Vector3& v) { return out << v.ToString(); }

}  // namespace engine
