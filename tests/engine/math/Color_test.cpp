/*
 * Checks conversion between float and byte colours, colour arithmetic and HSV conversion.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Color32.h"

using namespace engine;

TEST(Color, Color32ConversionRoundsAndClamps) {
  // 0.5 * 255 is 127.5, which rounds up to 128.
  EXPECT_EQ((Color{1, 0.5f, 0, 1}.ToColor32()), (Color32{255, 128, 0, 255}));
  // Out-of-range components are clamped, and NaN becomes 0.
  EXPECT_EQ((Color{2, -1, std::numeric_limits<float>::quiet_NaN(), 0}.ToColor32()), (Color32{255, 0, 0, 0}));
  // Each byte value must survive the trip to float and back unchanged.
  for (int v = 0; v < 256; ++v) {
    Color32 c{static_cast<uint8_t>(v), 0, 0, 255};
    EXPECT_EQ(Color32::FromColor(c.ToColor()), c);
  }
}

TEST(Color, ArithmeticLerpAndHsv) {
  // Scaling by a number affects alpha too, so opaque red becomes half transparent.
  EXPECT_TRUE((Color::red * 0.5f == Color{0.5f, 0, 0, 0.5f}));
  EXPECT_TRUE((Color::Lerp(Color::black, Color::white, 0.25f) == Color{0.25f, 0.25f, 0.25f, 1}));
  EXPECT_TRUE((Color::white * Color::red == Color::red));
  EXPECT_TRUE((Color::HSVToRGB(1.0f / 3.0f, 1, 1) == Color::green));
  float h, s, v;
  Color::RGBToHSV({0.5f, 0.25f, 0.25f, 1}, h, s, v);
  EXPECT_NEAR(h, 0.0f, 1e-5f);
  EXPECT_NEAR(s, 0.5f, 1e-5f);
  EXPECT_NEAR(v, 0.5f, 1e-5f);
  Color::RGBToHSV(Color::blue, h, s, v);
  EXPECT_NEAR(h, 2.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-5f);
}
