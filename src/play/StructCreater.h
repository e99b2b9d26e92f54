// Planes for scripts: through three points, from a normal and a point, or from a normal and a
// distance. A plane holds the points x with Dot(normal, x) + distance == 0.
#pragma once

#include "engine/math/Plane.h"

namespace sprout {

class StructCreater {
 public:
  static engine::Plane Plane(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c);
  static engine::Plane Plane(engine::Vector3 inNormal, engine::Vector3 inPoint);
  static engine::Plane Plane(engine::Vector3 inNormal, float d);
};

}  // namespace sprout
