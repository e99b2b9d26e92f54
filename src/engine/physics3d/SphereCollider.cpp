/*
 * Makes Bullet's sphere from the collider's radius and the given scale, or reports why it cannot.
 */
#include "engine/physics3d/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vector3 scale, std::string& error) {
  // Radius 0.5 at scale (1, -3, 2) gives 1.5; the sign of a mirrored axis is dropped.
  float r = radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  if (!std::isfinite(r) || r <= 0) {
    error = "the sphere has no radius";
    return nullptr;
  }
  return std::make_unique<btSphereShape>(r);
}

}  // namespace engine
