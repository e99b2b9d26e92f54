// The easing curves of the tween engine. Every curve maps progress 0..1 to 0 at 0 and 1 at 1;
// back and elastic curves overshoot in between.
#pragma once

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// What a tween uses when none is given.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress; t is clamped to 0..1 first.
float EaseValue(Ease ease, float t);

}  // namespace engine
