/*
 * Compares the easing curves with hand-computed values, then tests the rules common to them.
 * EaseValue maps progress from 0 to 1 onto a curve that starts at 0 and ends at 1, though the back
 * and elastic kinds leave that range on the way.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

struct EaseCase {
  const char* name;
  Ease ease;
  float t;
  float expected;
};

// The in-out kinds are two half-size copies of a curve, so they are sampled at a quarter or three
// quarters, where the halves differ. InOutQuad at 0.25 is 2 * 0.25² = 0.125, and at 0.75 it
// mirrors that to 0.875.
TEST(Ease, ValuesAtKnownPoints) {
  const EaseCase cases[] = {
      {"Linear", Ease::Linear, 0.5f, 0.5f},
      {"InSine", Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
      {"OutSine", Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {"InOutSine", Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2},
      {"InQuad", Ease::InQuad, 0.5f, 0.25f},
      {"OutQuad", Ease::OutQuad, 0.5f, 0.75f},
      {"InOutQuad low", Ease::InOutQuad, 0.25f, 0.125f},
      {"InOutQuad high", Ease::InOutQuad, 0.75f, 0.875f},
      {"InCubic", Ease::InCubic, 0.5f, 0.125f},
      {"OutCubic", Ease::OutCubic, 0.5f, 0.875f},
      {"InOutCubic", Ease::InOutCubic, 0.25f, 0.0625f},
      {"InQuart", Ease::InQuart, 0.5f, 0.0625f},
      {"OutQuart", Ease::OutQuart, 0.5f, 0.9375f},
      {"InOutQuart", Ease::InOutQuart, 0.75f, 0.96875f},
      {"InQuint", Ease::InQuint, 0.5f, 0.03125f},
      {"OutQuint", Ease::OutQuint, 0.5f, 0.96875f},
      {"InOutQuint", Ease::InOutQuint, 0.25f, 0.015625f},
      {"InExpo", Ease::InExpo, 0.5f, 0.03125f},
      {"OutExpo", Ease::OutExpo, 0.5f, 0.96875f},
      {"InOutExpo", Ease::InOutExpo, 0.25f, 0.015625f},
      {"InCirc", Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
      {"OutCirc", Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {"InOutCirc", Ease::InOutCirc, 0.5f, 0.5f},
      {"InBack undershoots", Ease::InBack, 0.5f, -0.0876975f},
      {"OutBack overshoots", Ease::OutBack, 0.5f, 1.0876975f},
      {"InOutBack", Ease::InOutBack, 0.25f, -0.0996818f},
      {"InElastic", Ease::InElastic, 0.5f, -0.015625f},
      {"OutElastic", Ease::OutElastic, 0.5f, 1.015625f},
      {"InOutElastic", Ease::InOutElastic, 0.5f, 0.5f},
      {"InBounce", Ease::InBounce, 0.5f, 0.234375f},
      {"OutBounce", Ease::OutBounce, 0.5f, 0.765625f},
      {"InOutBounce", Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsOutsideProgress) {
  // The loop relies on Linear being the first enumerator and InOutBounce the last, with no gaps. A
  // curve added after InOutBounce would not be covered.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    Ease ease = static_cast<Ease>(e);
    // Equality is exact because a finished tween must land on its target. A bare exponential curve
    // would start at 2^-10, not at 0.
    EXPECT_EQ(EaseValue(ease, 0), 0.0f);
    EXPECT_EQ(EaseValue(ease, 1), 1.0f);
    EXPECT_EQ(EaseValue(ease, -2), 0.0f);
    EXPECT_EQ(EaseValue(ease, 3), 1.0f);
    // Progress that is not a number counts as the start, so it cannot spread into the tweened
    // value.
    EXPECT_EQ(EaseValue(ease, std::nanf("")), 0.0f);
  }
}

}  // namespace
}  // namespace engine
