// The usual closed forms (back overshoot 1.70158, elastic period 0.3 of the span, bounce in four
// parabolas). Exact at both ends so a finished tween lands on its end value.
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/math/MathCommon.h"

namespace engine {
namespace {

// Overshoot strength of the back curves. InBack stays below zero while t is under kBack / (kBack +
// 1), about 0.63, and dips to about -0.1.
constexpr float kBack = 1.70158f;
// Larger because inOut halves the curve: this constant dips to about -0.2, which halves to the
// same -0.1 as InBack.
constexpr float kBackInOut = kBack * 1.525f;
// Radians per unit of 10t, not a length of time: a full wave takes 3 units, or 0.3 of the span.
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
// Used with 20t, where a full wave takes 4.5 units, or 0.225 of the span.
constexpr float kElasticInOutPeriod = 2.0f * kPi / 4.5f;

// n equals d squared, so neighbouring arcs meet at exactly 1, and each added constant is the low
// point of its arc. At t = 0.5 the second arc applies: t becomes about -0.045 and the result is
// 0.7656.
float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// In-out built from an in-curve: the first half runs it forward, the second mirrored.
template <class In>
float inOut(float t, In in) {
  // Needs in(0) = 0 and in(1) = 1, so that both halves give 0.5 in the middle. With x * x and t =
  // 0.75, in(0.5) is 0.25 and the result is 0.875.
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float power(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  // These two returns pin the ends, which some formulas miss: InExpo would give about 0.001 at 0.
  // They also keep the square roots below from going negative.
  if (!(t > 0)) return 0;  // NaN too
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return inOut(t, [](float x) { return x * x; });
    case Ease::InCubic:
      return power(t, 3);
    case Ease::OutCubic:
      return 1 - power(1 - t, 3);
    case Ease::InOutCubic:
      return inOut(t, [](float x) { return power(x, 3); });
    case Ease::InQuart:
      return power(t, 4);
    case Ease::OutQuart:
      return 1 - power(1 - t, 4);
    case Ease::InOutQuart:
      return inOut(t, [](float x) { return power(x, 4); });
    case Ease::InQuint:
      return power(t, 5);
    case Ease::OutQuint:
      return 1 - power(1 - t, 5);
    case Ease::InOutQuint:
      return inOut(t, [](float x) { return power(x, 5); });
    case Ease::InExpo:
      return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return inOut(t, [](float x) { return 1 - std::sqrt(1 - x * x); });
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return inOut(t, [](float x) { return x * x * ((kBackInOut + 1) * x - kBackInOut); });
    case Ease::InElastic:
      return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElasticPeriod);
    case Ease::OutElastic:
      // The 0.75 shift is a quarter wave, so the sine starts at -1 and the curve leaves from 0.
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * kElasticPeriod) + 1;
    case Ease::InOutElastic:
      // At t = 0.5 the sine argument is minus a quarter wave, so both branches give 0.5 and join
      // without a jump.
      return t < 0.5f
                 ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOutPeriod)) / 2
                 : std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOutPeriod) / 2 + 1;
    case Ease::InBounce:
      return 1 - outBounce(1 - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return inOut(t, [](float x) { return 1 - outBounce(1 - x); });
  }
  // Reached only by a value outside the enumerators, which then plays as linear.
  return t;
}

}  // namespace engine
