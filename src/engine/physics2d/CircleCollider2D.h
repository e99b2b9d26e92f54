#pragma once

#include "engine/physics2d/Collider2D.h"

namespace engine {

// A circle around the offset; the radius grows with the larger of the x and y scales.
class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);

 protected:
  Status addShapes(ShapeBuilder2D& builder) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
