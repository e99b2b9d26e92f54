/*
 * Builds a Bullet capsule along one of three axes from a height, a radius and the object's scale.
 */
#include "engine/physics3d/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::setHeight(float height) {
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setDirection(int direction) {
  // Clamping keeps the value a valid index into the scale array in makeShape.
  direction_ = std::clamp(direction, 0, 2);
  shapeChanged();
}

ShapeResult CapsuleCollider::makeShape(Vector3 scale) {
  float s[3] = {std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != direction_) across = std::max(across, s[i]);
  // The larger of the two cross scales is used, since a capsule must stay round.
  float r = radius() * across;
  float h = height_ * s[direction_];
  if (!std::isfinite(r) || !std::isfinite(h) || r <= 0) return Fail("the capsule has no radius");
  // Bullet wants the length without caps: height 2 and radius 0.5 leave 1. A height below the
  // diameter leaves 0, a sphere.
  float straight = std::max(0.0f, h - 2 * r);
  if (direction_ == 0) return ShapeResult(std::make_unique<btCapsuleShapeX>(r, straight));
  if (direction_ == 2) return ShapeResult(std::make_unique<btCapsuleShapeZ>(r, straight));
  return ShapeResult(std::make_unique<btCapsuleShape>(r, straight));
}

}  // namespace engine
