/*
 * Checks a gradient whose colour and alpha keys are looked up separately by time, either blended
 * or held fixed.
 */
#include "engine/math/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(Gradient, EvaluatesColourAndAlphaKeysEachOnItsOwn) {
  Gradient g;
  // Out of order on purpose: the keys are sorted.
  g.SetKeys({{Color::blue, 1}, {Color::red, 0}, {Color::green, 0.5f}}, {{0, 0.25f}, {1, 0.75f}});
  struct Case {
    float t;
    Color blend;
    Color fixed;
  };
  // At 0.25 the blend is halfway between red at 0 and green at 0.5. Fixed mode takes the next key
  // at or after the time, so 0.25 already reads green. Times outside the keys read the nearest
  // end, and NaN reads like the start.
  const Case cases[] = {
      {-1, {1, 0, 0, 0}, {1, 0, 0, 0}},
      {0, {1, 0, 0, 0}, {1, 0, 0, 0}},
      {0.25f, {0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
      {0.5f, {0, 1, 0, 0.5f}, {0, 1, 0, 1}},
      {0.75f, {0, 0.5f, 0.5f, 1}, {0, 0, 1, 1}},
      {2, {0, 0, 1, 1}, {0, 0, 1, 1}},
      {std::nanf(""), {1, 0, 0, 0}, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    g.mode = GradientMode::Blend;
    EXPECT_EQ(g.Evaluate(c.t), c.blend);
    g.mode = GradientMode::Fixed;
    EXPECT_EQ(g.Evaluate(c.t), c.fixed);
  }
}

TEST(Gradient, DefaultIsOpaqueWhiteAndMissingKeysReadWhiteOrOpaque) {
  EXPECT_EQ(Gradient().Evaluate(0.3f), Color::white);
  Gradient g;
  g.SetKeys({}, {});
  EXPECT_EQ(g.Evaluate(0.3f), Color::white);
  // Key times are brought into 0 to 1: NaN becomes 0 and 5 becomes 1. The single alpha key applies
  // at every time.
  g.SetKeys({{Color::red, std::nanf("")}, {Color::blue, 5}}, {{0.5f, -3}});
  EXPECT_EQ(g.colorKeys().front().time, 0);
  EXPECT_EQ(g.colorKeys().back().time, 1);
  EXPECT_EQ(g.Evaluate(0.5f), (Color{0.5f, 0, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace engine
