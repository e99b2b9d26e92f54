/*
 * Edits, tests and maps rectangles stored as a corner and a size. The tests use the ordered edges,
 * while the mappings run from x and y along the signed size.
 */
#include "engine/math/Rect.h"

#include <fmt/format.h>

#include <ostream>

namespace engine {

void Rect::SetXMin(float value) {
  // Read before x changes. From x = 2, width = 3, a new minimum of 4 leaves width 1; 6 would make
  // it -1.
  float right = x + width;
  x = value;
  width = right - value;
}

void Rect::SetYMin(float value) {
  float top = y + height;
  y = value;
  height = top - value;
}

bool Rect::Contains(Vector2 point) const {
  return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
}

bool Rect::Overlaps(const Rect& other) const {
  return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
}

Vector2 Rect::NormalizedToPoint(Vector2 n) const {
  return {LerpFloat(x, x + width, n.x), LerpFloat(y, y + height, n.y)};
}

Vector2 Rect::PointToNormalized(Vector2 p) const {
  // An empty axis maps to 0 instead of dividing by zero.
  float u = width == 0.0f ? 0.0f : Clamp01((p.x - x) / width);
  float v = height == 0.0f ? 0.0f : Clamp01((p.y - y) / height);
  return {u, v};
}

std::string Rect::ToString() const {
  return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", x, y, width, height);
}

std::ostream& operator<<(std::ostream& out, const Rect& r) { return out << r.ToString(); }

}  // namespace engine
