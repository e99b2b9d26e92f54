/*
 * Turns the box's size and the object's scale into a Bullet box shape; the setters mark the shape
 * as changed.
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

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vector3 scale, std::string& error) {
  // Bullet takes half extents, and abs lets mirrored scales work: size 2 at scale -3 gives 3.
  btVector3 half(std::abs(size_.x * scale.x) * 0.5f, std::abs(size_.y * scale.y) * 0.5f,
                 std::abs(size_.z * scale.z) * 0.5f);
  if (!std::isfinite(half.x()) || !std::isfinite(half.y()) || !std::isfinite(half.z())) {
    error = "the box's size is not made of finite numbers";
    return nullptr;
  }
  auto shape = std::make_unique<btBoxShape>(half);
  // Bullet keeps a margin inside boxes; a thin box would otherwise grow.
  shape->setMargin(std::min({0.04f, half.x(), half.y(), half.z()}));
  return shape;
}

}  // namespace engine
