#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/math/Color.h"

namespace engine {

// RGBA with 8 bits per component; the layout of an RGBA8 pixel in memory.
struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;

  static Color32 FromColor(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
  constexpr Color ToColor() const {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
  }
  static Color32 Lerp(Color32 x, Color32 y, float t) {
    return FromColor(Color::Lerp(x.ToColor(), y.ToColor(), t));
  }
  std::string ToString() const;

  // NaN maps to 0 rather than to whatever the float-to-int conversion makes of it.
  static uint8_t ToByte(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
  }
};

constexpr bool operator==(Color32 x, Color32 y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

std::ostream& operator<<(std::ostream& out, const Color32& c);

}  // namespace engine
