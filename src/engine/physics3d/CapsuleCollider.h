#pragma once

#include "engine/physics3d/Collider.h"

namespace engine {

// A capsule of total `height` (caps included) along `direction`: 0 x, 1 y, 2 z.
class CapsuleCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void setCenter(Vector3 center);
  float radius() const { return radius_; }
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  int direction() const { return direction_; }
  void setDirection(int direction);

 protected:
  std::unique_ptr<btCollisionShape> makeShape(Vector3 scale, std::string& error) override;
  Vector3 shapeCenter() const override { return center_; }

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
