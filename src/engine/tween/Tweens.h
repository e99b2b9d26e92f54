// The tween engine's entry points, one call per kind of tween; each builds the tween, starts it
// on the current engine and returns it for chaining (SetEase, SetDelay, OnComplete ...):
//
//   Tweens::DOMove(*transform, {1, 2, 0}, 0.5f)->SetEase(Ease::OutBack).OnComplete([] { ... });
//   Tweens::DOKill(transform);  // ends its tweens without completing them
//
// Other subsystems add their own targets through To<T>, naming the object it animates.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/tween/PropertyTween.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Material;
class SpriteRenderer;
class Transform;

class Tweens {
 public:
  static std::shared_ptr<Tween> DOMove(Transform& transform, Vector3 to, float duration);
  static std::shared_ptr<Tween> DOLocalMove(Transform& transform, Vector3 to, float duration);
  static std::shared_ptr<Tween> DOScale(Transform& transform, Vector3 to, float duration);
  static std::shared_ptr<Tween> DOScale(Transform& transform, float to, float duration);
  // One axis (0 x, 1 y, 2 z) of a position or the scale; the others stay free for other tweens.
  static std::shared_ptr<Tween> DOAxis(Transform& transform, TransformTween::Property property, int axis,
                                       float to, float duration);
  // Euler angles in degrees; each angle turns the shorter way.
  static std::shared_ptr<Tween> DOLocalRotate(Transform& transform, Vector3 to, float duration);

  static std::shared_ptr<Tween> DOColor(SpriteRenderer& renderer, Color to, float duration);
  static std::shared_ptr<Tween> DOFade(SpriteRenderer& renderer, float alpha, float duration);
  // A colour property of a shared material (the main colour "_Color" by default).
  static std::shared_ptr<Tween> DOColor(const std::shared_ptr<Material>& material, Color to, float duration,
                                        const std::string& property = "_Color");
  static std::shared_ptr<Tween> DOFade(const std::shared_ptr<Material>& material, float alpha, float duration,
                                       const std::string& property = "_Color");

  // A value of `target` read and written through the getter and setter (called only while the
  // target is alive). The target is what DOKill finds the tween by.
  template <class T>
  static std::shared_ptr<Tween> To(TweenTarget target, std::function<T()> get,
                                   std::function<void(const T&)> set, T to, float duration) {
    return TweenManager::Current().Start<PropertyTween<T>>(std::move(target), std::move(get), std::move(set),
                                                           to, duration);
  }

  // A new empty sequence, already started: fill it in the same frame.
  static std::shared_ptr<Sequence> NewSequence();
  // A tween of nothing that calls `callback` after `delay` seconds.
  static std::shared_ptr<Tween> DelayedCall(float delay, std::function<void()> callback);

  // Kills the tweens of this target; how many. Completing jumps each to its end first.
  static int DOKill(const Object* target, bool complete = false);
  static int Kill(const TweenTarget& target, bool complete = false);
};

}  // namespace engine
