// The 3D side of the shared physics pieces: its types and the callbacks its events reach.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/physics3d/CollisionCallbacks.h"
#include "engine/physics3d/ContactPoint.h"

namespace engine {

class Rigidbody;
class SpringJoint;

struct PhysicsTraits3D {
  using Collider = engine::Collider;
  using Body = Rigidbody;
  using Vector = Vector3;
  using Contact = ContactPoint;
  using Callbacks = CollisionCallbacks;
  using Joint = SpringJoint;
  using Record = Collision;
  using OnCollision = void (Callbacks::*)(Collision&);
  using OnTrigger = void (Callbacks::*)(engine::Collider&);

  static constexpr OnCollision kOnCollision[] = {&Callbacks::OnCollisionEnter, &Callbacks::OnCollisionStay,
                                                 &Callbacks::OnCollisionExit};
  static constexpr OnTrigger kOnTrigger[] = {&Callbacks::OnTriggerEnter, &Callbacks::OnTriggerStay,
                                             &Callbacks::OnTriggerExit};
  static constexpr const char* kCollisionEvent = "collision event";
  static constexpr const char* kTriggerEvent = "trigger event";
  static constexpr const char* kJointBreakEvent = "joint break event";

  static Collision MakeRecord(engine::Collider& self, engine::Collider& other, Vector3 relativeVelocity);
  static void JointBroke(Callbacks& receiver, SpringJoint& joint, float breakForce);
};

}  // namespace engine
