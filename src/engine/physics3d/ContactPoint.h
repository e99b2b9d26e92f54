#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// One point where two 3D colliders touch, in world space; the normal points from the other
// collider towards this one.
struct ContactPoint {
  Vector3 point;
  Vector3 normal;
  float separation = 0;  // negative when overlapping
};

}  // namespace engine
