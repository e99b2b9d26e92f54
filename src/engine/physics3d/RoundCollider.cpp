/*
 * Stores the center and radius and reports each assignment through shapeChanged, even an equal
 * one.
 */
#include "engine/physics3d/RoundCollider.h"

namespace engine {

void RoundCollider::setCenter(Vector3 center) {
  center_ = center;
  shapeChanged();
}

void RoundCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

}  // namespace engine
