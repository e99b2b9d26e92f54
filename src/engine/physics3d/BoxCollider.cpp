/*
 * Turns a box's local size and the object's scale into a Bullet box shape. The setters store their
 * value and then report the change, so that the shape can be made again.
 */
#include "engine/physics3d/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace engine {

void BoxCollider::setCenter(Vector3 center) {
  center_ = center;
  shapeChanged();
}

void BoxCollider::setSize(Vector3 size) {
  size_ = size;
  shapeChanged();
}

// Bullet takes half extents, and a mirrored scale must not make them negative: size 2 at scale -3
// gives 3.
ShapeResult BoxCollider::makeShape(Vector3 scale) {
  btVector3 half(std::abs(size_.x * scale.x) * 0.5f, std::abs(size_.y * scale.y) * 0.5f,
                 std::abs(size_.z * scale.z) * 0.5f);
  if (!std::isfinite(half.x()) || !std::isfinite(half.y()) || !std::isfinite(half.z()))
    return Fail("the box's size is not made of finite numbers");
  auto shape = std::make_unique<btBoxShape>(half);
  // Bullet keeps a margin inside boxes; a thin box would otherwise grow.
  shape->setMargin(std::min({0.04f, half.x(), half.y(), half.z()}));
  return ShapeResult(std::move(shape));
}

}  // namespace engine
