/*
 * Turns the collider's radius and scale into a Bullet sphere shape, or into a failure.
 */
#include "engine/physics3d/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

ShapeResult SphereCollider::makeShape(Vector3 scale) {
  // Radius 0.5 at scale (1, -3, 2) gives 1.5; the absolute values keep a mirrored axis from
  // shrinking it.
  float r = radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  if (!std::isfinite(r) || r <= 0) return Fail("the sphere has no radius");
  return ShapeResult(std::make_unique<btSphereShape>(r));
}

}  // namespace engine
