/*
 * Implements the 4D operations that need a root or formatting, with w counted in lengths and
 * distances like the other components.
 */
#include "engine/math/Vector4.h"

#include <fmt/format.h>

#include <ostream>

namespace engine {

Vector4 Vector4::normalized() const {
  float length = magnitude();
  return length > kVectorEpsilon ? *this / length : zero;
}

std::string Vector4::ToString() const { return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", x, y, z, w); }

float Vector4::Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDelta) {
  Vector4 delta = target - current;
  float distance = delta.magnitude();
  if (distance <= maxDelta || distance == 0.0f) return target;
  // Steps exactly maxDelta along the unit direction: from zero towards (3, 4, 0, 0) with 2 gives
  // (1.2, 1.6, 0, 0).
  return current + delta / distance * maxDelta;
}

std::ostream& operator<<(std::ostream& out, const Vector4& v) { return out << v.ToString(); }

}  // namespace engine
