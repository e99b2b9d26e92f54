// The 2D side of the shared physics pieces: its types and the callbacks its events reach.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/physics2d/Collision2DCallbacks.h"
#include "engine/physics2d/ContactPoint2D.h"

namespace engine {

class Rigidbody2D;

struct PhysicsTraits2D {
  using Collider = Collider2D;
  using Body = Rigidbody2D;
  using Vector = Vector2;
  using Contact = ContactPoint2D;
  using Callbacks = Collision2DCallbacks;
  using Joint = Joint2D;
  using Record = Collision2D;
  using OnCollision = void (Callbacks::*)(Collision2D&);
  using OnTrigger = void (Callbacks::*)(Collider2D&);

  static constexpr OnCollision kOnCollision[] = {
      &Callbacks::OnCollisionEnter2D, &Callbacks::OnCollisionStay2D, &Callbacks::OnCollisionExit2D};
  static constexpr OnTrigger kOnTrigger[] = {&Callbacks::OnTriggerEnter2D, &Callbacks::OnTriggerStay2D,
                                             &Callbacks::OnTriggerExit2D};
  static constexpr const char* kCollisionEvent = "2D collision event";
  static constexpr const char* kTriggerEvent = "2D trigger event";
  static constexpr const char* kJointBreakEvent = "2D joint break event";

  static Collision2D MakeRecord(Collider2D& self, Collider2D& other, Vector2 relativeVelocity);
  static void JointBroke(Callbacks& receiver, Joint2D& joint, float breakForce);
};

}  // namespace engine
