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
  static constexpr OnCollision kOnCollision[] = {&Callbacks::OnCollisionEnter, &Callbacks::OnCollisionStay,
                                                 &Callbacks::OnCollisionExit};
  static constexpr OnTrigger kOnTrigger[] = {&Callbacks::OnTriggerEnter, &Callbacks::OnTriggerStay,
                                             &Callbacks::OnTriggerExit};

  static Collision MakeRecord(Collider& self, Collider& other, Vector3 relativeVelocity);
  static void JointBroke(CollisionCallbacks& receiver, SpringJoint& joint, float breakForce);
};

}  // namespace engine
