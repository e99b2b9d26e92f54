#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {

// Half-line from `origin` along `direction`; keep the direction normalised so that ray
// distances are world distances (Make does that).
struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::forward;

  static Ray Make(Vector3 origin, Vector3 direction) { return {origin, direction.normalized()}; }
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
  std::string ToString() const;
};

std::ostream& operator<<(std::ostream& out, const Ray& r);

}  // namespace engine
