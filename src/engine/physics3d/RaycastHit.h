#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/Handle.h"

namespace engine {

// One hit of a 3D ray cast. A miss has a null collider. Triangle index, barycentric coordinate and
// texture coordinate are those of the hit triangle of a mesh collider (-1 and zeros otherwise).
struct RaycastHit {
  Handle<Collider> collider;
  Handle<Rigidbody> rigidbody;
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  int triangleIndex = -1;
  Vector3 barycentricCoordinate;
  Vector2 textureCoord;

  explicit operator bool() const { return collider.get() != nullptr; }
};

}  // namespace engine
