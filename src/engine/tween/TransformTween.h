// The transform tweens, written without indirection because positions are what most tweens move:
// local or world position, local scale, and local rotation by Euler angles, each angle taking
// the shorter way round; a single axis of any of them.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

class TransformTween : public Tween {
 public:
  enum class Property { LocalPosition, Position, LocalScale, LocalEulerAngles };

  TransformTween(Transform& transform, Property property, Vector3 end, float duration);
  // One axis (0 x, 1 y, 2 z) only: the other components are left to whatever else moves them.
  TransformTween(Transform& transform, Property property, int axis, float end, float duration);

  Property property() const { return property_; }
  const Vector3& startValue() const { return start_; }
  // For rotations, the end as reached: each angle within 180 degrees of its start.
  const Vector3& endValue() const { return end_; }

 protected:
  void Begin() override;
  void Apply(float eased) override;
  bool TargetAlive() const override { return transform_.get() != nullptr; }

 private:
  Vector3 current(const Transform& t) const;

  Handle<Transform> transform_;
  Property property_;
  int axis_ = -1;  // all three
  Vector3 start_;
  Vector3 end_;
};

}  // namespace engine
