#pragma once

#include "engine/math/Vector2.h"

namespace engine {

// One point where two 2D colliders touch, in world space; the normal points from the other
// collider towards this one.
struct ContactPoint2D {
  Vector2 point;
  Vector2 normal;
  float separation = 0;  // negative when overlapping
};

}  // namespace engine
