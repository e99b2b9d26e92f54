#pragma once

#include "engine/physics2d/Collider2D.h"

namespace engine {

// A rectangle of `size` around the offset, with optionally rounded corners.
class BoxCollider2D : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  void setSize(Vector2 size);
  float edgeRadius() const { return edgeRadius_; }
  void setEdgeRadius(float radius);

 protected:
  Status addShapes(ShapeBuilder2D& builder) const override;

 private:
  Vector2 size_{1, 1};
  float edgeRadius_ = 0;
};

}  // namespace engine
