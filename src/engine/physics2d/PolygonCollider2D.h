#pragma once

#include <vector>

#include "engine/physics2d/Collider2D.h"

namespace engine {

// A closed outline. Concave outlines are cut into convex pieces; an outline of fewer than three
// points or of no area builds no shape (shapeError says why) and the collider hits nothing.
class PolygonCollider2D : public Collider2D {
 public:
  PolygonCollider2D();

  const std::vector<Vector2>& points() const { return points_; }
  void setPoints(std::vector<Vector2> points);
  int GetTotalPointCount() const { return static_cast<int>(points_.size()); }

 protected:
  Status addShapes(ShapeBuilder2D& builder) const override;

 private:
  std::vector<Vector2> points_;
};

}  // namespace engine
