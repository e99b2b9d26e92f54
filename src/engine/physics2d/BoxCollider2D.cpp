/*
 * Describes a box as a four-cornered polygon in local space; changes wait for the next
 * synchronisation.
 */
#include "engine/physics2d/BoxCollider2D.h"

#include <algorithm>

#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {

void BoxCollider2D::setSize(Vector2 size) {
  size_ = size;
  shapeChanged();
}

void BoxCollider2D::setEdgeRadius(float radius) {
  edgeRadius_ = std::max(0.0f, radius);
  shapeChanged();
}

Status BoxCollider2D::addShapes(ShapeBuilder2D& builder) const {
  // Size (2, 1) at offset (3, 0) gives corners from (2, -0.5) to (4, 0.5), counter-clockwise.
  Vector2 h{size_.x * 0.5f, size_.y * 0.5f};
  Vector2 o = offset();
  return builder.polygon(
      {{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}},
      edgeRadius_);
}

}  // namespace engine
