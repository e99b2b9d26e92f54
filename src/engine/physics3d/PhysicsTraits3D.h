// The 3D side of the shared physics pieces: its types and the callbacks its events reach.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsBackend.h"
#include "engine/physics3d/CollisionCallbacks.h"
#include "engine/physics3d/ContactPoint.h"

namespace engine {

class Rigidbody;
class SpringJoint;

struct PhysicsTraits3D
    : PhysicsBackend<Collider, Rigidbody, SpringJoint, Vector3, ContactPoint, CollisionCallbacks, Collision> {
  static constexpr const char* kEventPrefix = "";
  // Calls, not a table of member pointers (see PhysicsTraits2D).
  static void OnCollision(Callbacks& r, PhysicsEventKind kind, Collision& record) {
    if (kind == PhysicsEventKind::Enter) r.OnCollisionEnter(record);
    else if (kind == PhysicsEventKind::Stay) r.OnCollisionStay(record);
    else r.OnCollisionExit(record);
  }
  static void OnTrigger(Callbacks& r, PhysicsEventKind kind, Collider& other) {
    if (kind == PhysicsEventKind::Enter) r.OnTriggerEnter(other);
    else if (kind == PhysicsEventKind::Stay) r.OnTriggerStay(other);
    else r.OnTriggerExit(other);
  }

  static Collision MakeRecord(Collider& self, Collider& other, Vector3 relativeVelocity);
  static void JointBroke(CollisionCallbacks& receiver, SpringJoint& joint, float breakForce);
};

}  // namespace engine
