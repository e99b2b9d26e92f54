#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/Vector2.h"

namespace engine {

// Axis-aligned rectangle from its minimum corner (x, y) and its size; y grows upwards.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }
  static constexpr Rect FromPositionSize(Vector2 position, Vector2 size) {
    return {position.x, position.y, size.x, size.y};
  }

  constexpr float xMin() const { return std::min(x, x + width); }
  constexpr float xMax() const { return std::max(x, x + width); }
  constexpr float yMin() const { return std::min(y, y + height); }
  constexpr float yMax() const { return std::max(y, y + height); }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Moving one edge keeps the opposite edge where it is.
  void SetXMin(float value);
  void SetXMax(float value) { width = value - x; }
  void SetYMin(float value);
  void SetYMax(float value) { height = value - y; }
  void SetCenter(Vector2 c) {
    x = c.x - width * 0.5f;
    y = c.y - height * 0.5f;
  }

  // Inclusive of the minimum edges, exclusive of the maximum edges.
  bool Contains(Vector2 point) const;
  // Strict: rectangles that only share an edge do not overlap. Negative sizes are normalised first.
  bool Overlaps(const Rect& other) const;
  // The same area with non-negative width and height.
  Rect normalized() const { return MinMaxRect(xMin(), yMin(), xMax(), yMax()); }
  Vector2 NormalizedToPoint(Vector2 normalizedCoordinates) const;
  Vector2 PointToNormalized(Vector2 point) const;
  std::string ToString() const;
};

constexpr bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::ostream& operator<<(std::ostream& out, const Rect& r);

}  // namespace engine
