#pragma once

#include "engine/physics3d/Collider.h"

namespace engine {

// Shared by the colliders measured by a radius around a center: the sphere and the capsule.
class RoundCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void setCenter(Vector3 center);
  float radius() const { return radius_; }
  void setRadius(float radius);

 protected:
  Vector3 shapeCenter() const override { return center_; }

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace engine
