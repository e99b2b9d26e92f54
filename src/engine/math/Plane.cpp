/*
 * Builds planes in the form Dot(normal, p) + distance = 0 and intersects them with rays. The
 * factories normalise the normal, which makes `distance` a true length.
 */
#include "engine/math/Plane.h"

#include <fmt/format.h>

#include <ostream>

namespace engine {

Plane Plane::FromNormalPoint(Vector3 normal, Vector3 point) {
  Vector3 n = normal.normalized();
  return {n, -Vector3::Dot(n, point)};
}

Plane Plane::FromNormalDistance(Vector3 normal, float distance) { return {normal.normalized(), distance}; }

Plane Plane::FromPoints(Vector3 a, Vector3 b, Vector3 c) {
  Vector3 n = Vector3::Cross(b - a, c - a).normalized();
  return {n, -Vector3::Dot(n, a)};
}

// Solves the plane equation for origin + direction * enter. From height 5 straight down onto the
// ground, along = -1 and offset = -5, so enter = 5. An origin on the plane returns false.
bool Plane::Raycast(const Ray& ray, float& enter) const {
  float along = Vector3::Dot(ray.direction, normal);
  float offset = -Vector3::Dot(ray.origin, normal) - distance;
  if (std::fabs(along) < 1e-12f) {
    enter = 0.0f;
    return false;
  }
  enter = offset / along;
  return enter > 0.0f;
}

std::string Plane::ToString() const {
  return fmt::format("(normal:{}, distance:{:.2f})", normal.ToString(), distance);
}

std::ostream& operator<<(std::ostream& out, const Plane& p) { return out << p.ToString(); }

}  // namespace engine
