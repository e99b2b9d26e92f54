// What a 2D collision event tells the receiving object. `collider` and `rigidbody` are the other
// object's; `otherCollider` and `otherRigidbody` the receiver's own.
#pragma once

#include <vector>

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/ContactPoint2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/Handle.h"

namespace engine {

class SceneObject;

struct Collision2D {
  Handle<Collider2D> collider;
  Handle<Collider2D> otherCollider;
  Handle<Rigidbody2D> rigidbody;  // null when the other collider is static
  Handle<Rigidbody2D> otherRigidbody;
  std::vector<ContactPoint2D> contacts;  // empty on exit
  Vector2 relativeVelocity;              // the other's velocity minus the receiver's

  SceneObject* gameObject() const;  // the other object
};

}  // namespace engine
