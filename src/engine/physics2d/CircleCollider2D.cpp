/*
 * Describes a circle in local space, before scaling; a new radius waits for the next
 * synchronisation.
 */
#include "engine/physics2d/CircleCollider2D.h"

#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {

void CircleCollider2D::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

Status CircleCollider2D::addShapes(ShapeBuilder2D& builder) const {
  return builder.circle(offset(), radius_);
}

}  // namespace engine
