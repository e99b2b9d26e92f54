#pragma once

#include "engine/math/Vector2.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/Handle.h"

namespace engine {

// One hit of a 2D ray cast or ray intersection. A miss has a null collider.
struct RaycastHit2D {
  Handle<Collider2D> collider;
  Handle<Rigidbody2D> rigidbody;
  Vector2 point;
  Vector2 normal;
  float distance = 0;
  float fraction = 0;  // of the cast's length; 0 for unlimited casts and point hits

  explicit operator bool() const { return collider.get() != nullptr; }
};

}  // namespace engine
