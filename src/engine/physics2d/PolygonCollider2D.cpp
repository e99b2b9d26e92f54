#include "engine/physics2d/PolygonCollider2D.h"

#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {

// A new polygon is a pentagon of unit size, as an outline to start editing from.
PolygonCollider2D::PolygonCollider2D()
    : points_{{0, 0.5f}, {-0.4755f, 0.1545f}, {-0.2939f, -0.4045f}, {0.2939f, -0.4045f}, {0.4755f, 0.1545f}} {
}

void PolygonCollider2D::setPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  shapeChanged();
}

Status PolygonCollider2D::addShapes(ShapeBuilder2D& builder) const {
  std::vector<Vector2> outline;
  outline.reserve(points_.size());
  for (Vector2 p : points_) outline.push_back({p.x + offset().x, p.y + offset().y});
  return builder.polygon(outline);
}

}  // namespace engine
