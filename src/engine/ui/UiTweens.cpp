/*
 * Each function builds a getter and a setter around a raw component pointer and hands them to
 * Tweens::To. The component is also the tween's target, which ties the tween to the pointer it
 * captured.
 */
#include "engine/ui/UiTweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {

std::shared_ptr<Tween> UiTweens::DOFade(Graphic& graphic, float alpha, float duration) {
  Graphic* g = &graphic;
  // Writes alpha alone, leaving the other channels to other code.
  return Tweens::To<float>(
      TweenTarget::Of(g), [g] { return g->color.a; }, [g](const float& a) { g->color.a = a; }, alpha,
      duration);
}

std::shared_ptr<Tween> UiTweens::DOColor(Graphic& graphic, Color to, float duration) {
  Graphic* g = &graphic;
  // Writes alpha too, so it competes with a DOFade on the same graphic.
  return Tweens::To<Color>(
      TweenTarget::Of(g), [g] { return g->color; }, [g](const Color& c) { g->color = c; }, to, duration);
}

std::shared_ptr<Tween> UiTweens::DOFade(CanvasGroup& group, float alpha, float duration) {
  CanvasGroup* c = &group;
  return Tweens::To<float>(
      TweenTarget::Of(c), [c] { return c->alpha; }, [c](const float& a) { c->alpha = a; }, alpha, duration);
}

std::shared_ptr<Tween> UiTweens::DOFillAmount(Image& image, float amount, float duration) {
  Image* i = &image;
  // The setter keeps the amount in range.
  return Tweens::To<float>(
      TweenTarget::Of(i), [i] { return i->fillAmount(); }, [i](const float& f) { i->setFillAmount(f); },
      amount, duration);
}

}  // namespace engine
