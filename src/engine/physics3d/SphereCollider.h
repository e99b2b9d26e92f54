#pragma once

#include "engine/physics3d/Collider.h"

namespace engine {

// The radius grows with the largest of the three scales.
class SphereCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void setCenter(Vector3 center);
  float radius() const { return radius_; }
  void setRadius(float radius);

 protected:
  std::unique_ptr<btCollisionShape> makeShape(Vector3 scale, std::string& error) override;
  Vector3 shapeCenter() const override { return center_; }

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace engine
