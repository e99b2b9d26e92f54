/*
 * Answers containment, overlap, ray and nearest-point queries for an axis-aligned box. Each query
 * first derives the two corners from the centre and half sizes, then works axis by axis.
 */
#include "engine/math/Bounds.h"

#include <limits>
#include <ostream>

namespace engine {

bool Bounds::Contains(Vector3 p) const {
  Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  Vector3 lo = min(), hi = max(), otherLo = other.min(), otherHi = other.max();
  return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
         lo.z <= otherHi.z && hi.z >= otherLo.z;
}

bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
  // Slab test: the ray is inside the box between the latest entry and the earliest exit.
  Vector3 lo = min(), hi = max();
  float tNear = -std::numeric_limits<float>::infinity();
  float tFar = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    float origin = ray.origin[axis];
    float direction = ray.direction[axis];
    // A ray parallel to this pair of faces never crosses them, so it misses unless it starts
    // between them; skipping the axis also avoids dividing by zero.
    if (std::fabs(direction) < 1e-12f) {
      if (origin < lo[axis] || origin > hi[axis]) return false;
      continue;
    }
    float t1 = (lo[axis] - origin) / direction;
    float t2 = (hi[axis] - origin) / direction;
    // With a negative direction the far face comes first: faces 1 and 3, origin 4 and direction -1
    // give 3 and 1.
    if (t1 > t2) std::swap(t1, t2);
    tNear = std::max(tNear, t1);
    tFar = std::min(tFar, t2);
    // A negative tFar means the box lies behind the origin. On a miss, *distance is left as it
    // was.
    if (tNear > tFar || tFar < 0.0f) return false;
  }
  if (distance) *distance = std::max(tNear, 0.0f);
  return true;
}

Vector3 Bounds::ClosestPoint(Vector3 p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }

std::string Bounds::ToString() const {
  return "Center: " + center.ToString() + ", Extents: " + extents.ToString();
}

std::ostream& operator<<(std::ostream& out, const Bounds& b) { return out << b.ToString(); }

}  // namespace engine
