#include "engine/tween/TransformTween.h"

#include <cmath>

namespace engine {
namespace {

// The same angle as `to`, within 180 degrees of `from`.
float nearestAngle(float from, float to) {
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return from + delta;
}

}  // namespace

TransformTween::TransformTween(Transform& transform, Property property, Vector3 end, float duration)
    : Tween(TweenTarget::Of(&transform), duration), transform_(&transform), property_(property), end_(end) {}

void TransformTween::Begin() {
  Transform* t = transform_.get();
  if (!t) return;
  switch (property_) {
    case Property::LocalPosition:
      start_ = t->localPosition;
      break;
    case Property::Position:
      start_ = t->position();
      break;
    case Property::LocalScale:
      start_ = t->localScale;
      break;
    case Property::LocalEulerAngles:
      start_ = t->localEulerAngles();
      end_ = {nearestAngle(start_.x, end_.x), nearestAngle(start_.y, end_.y), nearestAngle(start_.z, end_.z)};
      break;
  }
}

void TransformTween::Apply(float eased) {
  Transform* t = transform_.get();
  if (!t) return;
  Vector3 v = start_ + (end_ - start_) * eased;
  switch (property_) {
    case Property::LocalPosition:
      t->localPosition = v;
      break;
    case Property::Position:
      t->setPosition(v);
      break;
    case Property::LocalScale:
      t->localScale = v;
      break;
    case Property::LocalEulerAngles:
      t->setLocalEulerAngles(v);
      break;
  }
}

}  // namespace engine
