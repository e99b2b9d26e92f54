#pragma once

#include "engine/physics3d/RoundCollider.h"

namespace engine {

// A capsule of total `height` (caps included) along `direction`: 0 x, 1 y, 2 z.
class CapsuleCollider : public RoundCollider {
 public:
  float height() const { return height_; }
  void setHeight(float height);
  int direction() const { return direction_; }
  void setDirection(int direction);

 protected:
  ShapeResult makeShape(Vector3 scale) override;

 private:
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
