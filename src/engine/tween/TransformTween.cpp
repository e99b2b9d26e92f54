/*
 * Moves one property of a transform from the value it has when the tween begins to a given end.
 * Begin and Apply both resolve the handle first and do nothing if the transform is gone. The same
 * property choice selects what is read and what is written.
 */
#include "engine/tween/TransformTween.h"

#include <cmath>

namespace engine {
namespace {

// The same angle as `to`, within 180 degrees of `from`.
float nearestAngle(float from, float to) {
  // fmod leaves less than a full turn either way, so one correction is enough. From 350 to 10 the
  // difference is -340, which becomes 20, and the result is 370 rather than 10.
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return from + delta;
}

}  // namespace

TransformTween::TransformTween(Transform& transform, Property property, Vector3 end, float duration)
    : Tween(TweenTarget::Of(&transform), duration), transform_(&transform), property_(property), end_(end) {}

// An axis outside 0 to 2 becomes -1, which drives all three components to the same end.
TransformTween::TransformTween(Transform& transform, Property property, int axis, float end, float duration)
    : Tween(TweenTarget::Of(&transform), duration),
      transform_(&transform),
      property_(property),
      axis_(axis >= 0 && axis < 3 ? axis : -1) {
  end_ = {end, end, end};
}

Vector3 TransformTween::current(const Transform& t) const {
  switch (property_) {
    case Property::LocalPosition:
      return t.localPosition;
    case Property::Position:
      return t.position();
    case Property::LocalScale:
      return t.localScale;
    case Property::LocalEulerAngles:
      return t.localEulerAngles();
  }
  return {};
}

void TransformTween::Begin() {
  Transform* t = transform_.get();
  if (!t) return;
  start_ = current(*t);
  // Must wait until the start is known. It replaces the requested end, so the plain interpolation
  // in Apply turns the shorter way.
  if (property_ == Property::LocalEulerAngles)
    end_ = {nearestAngle(start_.x, end_.x), nearestAngle(start_.y, end_.y), nearestAngle(start_.z, end_.z)};
}

void TransformTween::Apply(float eased) {
  Transform* t = transform_.get();
  if (!t) return;
  Vector3 v = start_ + (end_ - start_) * eased;
  if (axis_ >= 0) {
    float a = v[axis_];
    // Rereads the present value so that tweens on the other axes keep their progress.
    v = current(*t);
    v[axis_] = a;
  }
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
