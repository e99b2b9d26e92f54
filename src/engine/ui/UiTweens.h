// Tweens on UI targets: fades and colours of graphics (images and raw images), the alpha of a
// canvas group and the fill amount of an image. Each is a tween of its component, so killing the
// component's tweens ends them, and one whose component is destroyed ends without touching it.
#pragma once

#include <memory>

#include "engine/math/Color.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;

class UiTweens {
 public:
  static std::shared_ptr<Tween> DOFade(Graphic& graphic, float alpha, float duration);
  static std::shared_ptr<Tween> DOColor(Graphic& graphic, Color to, float duration);
  static std::shared_ptr<Tween> DOFade(CanvasGroup& group, float alpha, float duration);
  static std::shared_ptr<Tween> DOFillAmount(Image& image, float amount, float duration);
};

}  // namespace engine
