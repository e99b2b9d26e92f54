/*
 * Describes an open chain through a list of points; replacing the list marks the shape for
 * rebuilding.
 */
#include "engine/physics2d/EdgeCollider2D.h"

#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {

EdgeCollider2D::EdgeCollider2D() : points_{{-0.5f, 0}, {0.5f, 0}} {}

void EdgeCollider2D::setPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  shapeChanged();
}

Status EdgeCollider2D::addShapes(ShapeBuilder2D& builder) const {
  std::vector<Vector2> line;
  line.reserve(points_.size());
  // The offset shifts each point: (-0.5, 0) with offset (2, 1) becomes (1.5, 1).
  for (Vector2 p : points_) line.push_back({p.x + offset().x, p.y + offset().y});
  return builder.chain(line);
}

}  // namespace engine
