#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

// Axis-aligned box from its centre and half sizes.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  static constexpr Bounds FromCenterSize(Vector3 center, Vector3 size) { return {center, size * 0.5f}; }
  static constexpr Bounds FromMinMax(Vector3 min, Vector3 max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  void SetMinMax(Vector3 min, Vector3 max) { *this = FromMinMax(min, max); }

  // Grows to include the point (or box).
  void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
  void Encapsulate(const Bounds& other) {
    SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
  }
  // Grows the size (not the extents) by `amount` on every axis.
  void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }

  // Both inclusive: a point on a face is inside, boxes that share a face intersect.
  bool Contains(Vector3 point) const;
  bool Intersects(const Bounds& other) const;
  // Distance along the ray to the first point of the box; 0 when the ray starts inside.
  bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
  Vector3 ClosestPoint(Vector3 point) const;
  float SqrDistance(Vector3 point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }
  std::string ToString() const;
};

inline bool operator==(const Bounds& a, const Bounds& b) {
  return a.center == b.center && a.extents == b.extents;
}

std::ostream& operator<<(std::ostream& out, const Bounds& b);

}  // namespace engine
