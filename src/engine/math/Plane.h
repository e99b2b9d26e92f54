#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

// Points p with Dot(normal, p) + distance == 0; `normal` is kept unit length by the factories.
struct Plane {
  Vector3 normal = Vector3::up;
  float distance = 0.0f;

  static Plane FromNormalPoint(Vector3 normal, Vector3 point);
  static Plane FromNormalDistance(Vector3 normal, float distance);
  // Normal follows the left-hand rule: a, b, c clockwise seen from the normal's side.
  static Plane FromPoints(Vector3 a, Vector3 b, Vector3 c);

  // Signed: positive on the side the normal points to.
  float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
  bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
  bool SameSide(Vector3 a, Vector3 b) const { return GetSide(a) == GetSide(b); }
  Vector3 ClosestPointOnPlane(Vector3 point) const { return point - normal * GetDistanceToPoint(point); }
  Plane flipped() const { return {-normal, -distance}; }
  void Flip() { *this = flipped(); }
  // True when the ray meets the plane ahead of its origin. `enter` gets the distance along the ray
  // (negative when the plane is behind the origin, 0 when the ray runs parallel to it).
  bool Raycast(const Ray& ray, float& enter) const;
  std::string ToString() const;
};

std::ostream& operator<<(std::ostream& out, const Plane& p);

}  // namespace engine
