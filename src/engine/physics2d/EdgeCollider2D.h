#pragma once

#include <vector>

#include "engine/physics2d/Collider2D.h"

namespace engine {

// An open line through its points: it collides along its segments and contains no area.
class EdgeCollider2D : public Collider2D {
 public:
  EdgeCollider2D();

  const std::vector<Vector2>& points() const { return points_; }
  void setPoints(std::vector<Vector2> points);
  int pointCount() const { return static_cast<int>(points_.size()); }

 protected:
  Status addShapes(ShapeBuilder2D& builder) const override;

 private:
  std::vector<Vector2> points_;
};

}  // namespace engine
