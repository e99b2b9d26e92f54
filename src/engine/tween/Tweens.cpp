/*
 * Builds each kind of tween and starts it on the current engine's manager. Transform calls become
 * a TransformTween that names the property to write; colours, fades and timers go through To with
 * a getter, a setter and a target. The lambdas hold raw pointers, so the target passed beside them
 * is what tells a running tween that its object is gone, and it must name the same object the
 * lambdas use.
 */
#include "engine/tween/Tweens.h"

#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

std::shared_ptr<Tween> transformTween(Transform& t, TransformTween::Property p, Vector3 to, float duration) {
  return TweenManager::Current().Start<TransformTween>(t, p, to, duration);
}

}  // namespace

std::shared_ptr<Tween> Tweens::DOMove(Transform& transform, Vector3 to, float duration) {
  return transformTween(transform, TransformTween::Property::Position, to, duration);
}

std::shared_ptr<Tween> Tweens::DOLocalMove(Transform& transform, Vector3 to, float duration) {
  return transformTween(transform, TransformTween::Property::LocalPosition, to, duration);
}

std::shared_ptr<Tween> Tweens::DOScale(Transform& transform, Vector3 to, float duration) {
  return transformTween(transform, TransformTween::Property::LocalScale, to, duration);
}

std::shared_ptr<Tween> Tweens::DOScale(Transform& transform, float to, float duration) {
  // Spreads one number over the axes, so 2 becomes the end value (2, 2, 2).
  return DOScale(transform, Vector3{to, to, to}, duration);
}

std::shared_ptr<Tween> Tweens::DOAxis(Transform& transform, TransformTween::Property property, int axis,
                                      float to, float duration) {
  return TweenManager::Current().Start<TransformTween>(transform, property, axis, to, duration);
}

std::shared_ptr<Tween> Tweens::DOLocalRotate(Transform& transform, Vector3 to, float duration) {
  return transformTween(transform, TransformTween::Property::LocalEulerAngles, to, duration);
}

std::shared_ptr<Tween> Tweens::DOColor(SpriteRenderer& renderer, Color to, float duration) {
  SpriteRenderer* r = &renderer;
  return To<Color>(
      TweenTarget::Of(r), [r] { return r->color; }, [r](const Color& c) { r->color = c; }, to, duration);
}

std::shared_ptr<Tween> Tweens::DOFade(SpriteRenderer& renderer, float alpha, float duration) {
  SpriteRenderer* r = &renderer;
  // Only the alpha is read and written, so red, green and blue can be changed by other code while
  // the fade runs.
  return To<float>(
      TweenTarget::Of(r), [r] { return r->color.a; }, [r](const float& a) { r->color.a = a; }, alpha,
      duration);
}

std::shared_ptr<Tween> Tweens::DOColor(const std::shared_ptr<Material>& material, Color to, float duration,
                                       const std::string& property) {
  // A null material gives a null tween, so a caller that may pass one has to test the result
  // before chaining settings.
  if (!material) return nullptr;
  // Capturing the shared pointer would keep the material alive for as long as the tween runs; the
  // target holds it weakly instead.
  Material* m = material.get();
  return To<Color>(
      TweenTarget::Of(material), [m, property] { return m->GetColor(property); },
      [m, property](const Color& c) { m->SetColor(property, c); }, to, duration);
}

std::shared_ptr<Tween> Tweens::DOFade(const std::shared_ptr<Material>& material, float alpha, float duration,
                                      const std::string& property) {
  if (!material) return nullptr;
  Material* m = material.get();
  return To<float>(
      TweenTarget::Of(material), [m, property] { return m->GetColor(property).a; },
      [m, property](const float& a) {
        // The colour is read afresh at each write and only its alpha replaced, which keeps changes
        // made to the other channels since the last frame.
        Color c = m->GetColor(property);
        c.a = a;
        m->SetColor(property, c);
      },
      alpha, duration);
}

std::shared_ptr<Sequence> Tweens::NewSequence() { return TweenManager::Current().NewSequence(); }

std::shared_ptr<Tween> Tweens::DelayedCall(float delay, std::function<void()> callback) {
  // With no getter, no setter and a duration of 0, the delay is all the time this tween takes, and
  // its completion is the call.
  auto tween = To<float>(TweenTarget{}, nullptr, nullptr, 0.0f, 0.0f);
  tween->SetDelay(delay).OnComplete(std::move(callback));
  return tween;
}

int Tweens::DOKill(const Object* target, bool complete) {
  if (!target) return 0;
  return Kill(TweenTarget::Of(target), complete);
}

int Tweens::Kill(const TweenTarget& target, bool complete) {
  return TweenManager::Current().Kill(target, complete);
}

}  // namespace engine
