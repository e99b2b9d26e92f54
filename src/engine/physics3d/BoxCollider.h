/*
 * Describes a box by a local centre and size, which the base class reads through makeShape and
 * shapeCenter.
 */
#pragma once

#include "engine/physics3d/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void setCenter(Vector3 center);
  Vector3 size() const { return size_; }
  void setSize(Vector3 size);

 protected:
  ShapeResult makeShape(Vector3 scale) override;
  Vector3 shapeCenter() const override { return center_; }

 private:
  Vector3 center_;
  // Full edge lengths before scaling, not half extents.
  Vector3 size_{1, 1, 1};
};

}  // namespace engine
