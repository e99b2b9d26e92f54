// What a 3D collision event tells the receiving object: `collider` and `rigidbody` are the other
// object's.
#pragma once

#include <vector>

#include "engine/physics3d/Collider.h"
#include "engine/physics3d/ContactPoint.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/Handle.h"

namespace engine {

class SceneObject;

struct Collision {
  Handle<Collider> collider;
  Handle<Rigidbody> rigidbody;  // null when the other collider is static
  Handle<Collider> thisCollider;
  std::vector<ContactPoint> contacts;  // empty on exit
  Vector3 relativeVelocity;            // the other's velocity minus the receiver's

  SceneObject* gameObject() const;  // the other object
};

}  // namespace engine
