/*
 * Converts colours between RGB and HSV and formats them as text. The two conversions share one
 * layout, six hue sectors of 60 degrees, so a change to one needs the matching change in the
 * other.
 */
#include "engine/math/Color.h"

#include <fmt/format.h>

#include <ostream>

#include "engine/math/Color32.h"

namespace engine {

Color32 Color::ToColor32() const { return Color32::FromColor(*this); }

std::string Color::ToString() const {
  return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", r, g, b, a);
}

Color Color::HSVToRGB(float h, float s, float v) {
  if (s <= 0.0f) return {v, v, v, 1.0f};
  // For h = 0.25, s = 1, v = 1 the sector is 1.5, so index is 1, f is 0.5, and the result is (0.5,
  // 1, 0).
  float sector = WrapAngle360(h * 360.0f) / 60.0f;
  int index = static_cast<int>(sector);
  float f = sector - static_cast<float>(index);
  float p = v * (1.0f - s);
  float q = v * (1.0f - s * f);
  float t = v * (1.0f - s * (1.0f - f));
  switch (index) {
    case 0:
      return {v, t, p, 1.0f};
    case 1:
      return {q, v, p, 1.0f};
    case 2:
      return {p, v, t, 1.0f};
    case 3:
      return {p, q, v, 1.0f};
    case 4:
      return {t, p, v, 1.0f};
    default:
      return {v, p, q, 1.0f};
  }
}

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
  float maxC = c.maxColorComponent();
  float minC = std::min(c.r, std::min(c.g, c.b));
  float delta = maxC - minC;
  v = maxC;
  s = maxC > 0.0f ? delta / maxC : 0.0f;
  // Greys have no hue; returning 0 avoids dividing by a zero delta.
  if (delta <= 0.0f) {
    h = 0.0f;
    return;
  }
  float sector;
  // Exact comparison works because maxC is a copy of one channel. When red leads and blue exceeds
  // green the sector is negative, hence the wrap.
  if (maxC == c.r)
    sector = (c.g - c.b) / delta;
  else if (maxC == c.g)
    sector = 2.0f + (c.b - c.r) / delta;
  else
    sector = 4.0f + (c.r - c.g) / delta;
  h = WrapAngle360(sector * 60.0f) / 360.0f;
}

std::ostream& operator<<(std::ostream& out, const Color& c) { return out << c.ToString(); }

}  // namespace engine
