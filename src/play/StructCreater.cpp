/*
 * Normalises the normal and solves the plane equation at a known point, hence the minus: (0, 2, 0)
 * through (0, 3, 0) gives (0, 1, 0) and -3.
 */
#include "play/StructCreater.h"

namespace sprout {

using engine::Vector3;

engine::Plane StructCreater::Plane(Vector3 a, Vector3 b, Vector3 c) {
  const Vector3 normal = Vector3::Cross(b - a, c - a).normalized();
  return {normal, -Vector3::Dot(normal, a)};
}

engine::Plane StructCreater::Plane(Vector3 inNormal, Vector3 inPoint) {
  const Vector3 normal = inNormal.normalized();
  return {normal, -Vector3::Dot(normal, inPoint)};
}

engine::Plane StructCreater::Plane(Vector3 inNormal, float d) { return {inNormal.normalized(), d}; }

}  // namespace sprout
