// The 2D side of the shared physics pieces: its types and the callbacks its events reach.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/physics/PhysicsBackend.h"
#include "engine/physics2d/Collision2DCallbacks.h"
#include "engine/physics2d/ContactPoint2D.h"

namespace engine {

class Rigidbody2D;

struct PhysicsTraits2D : PhysicsBackend<Collider2D, Rigidbody2D, Joint2D, Vector2, ContactPoint2D,
                                        Collision2DCallbacks, Collision2D> {
  static constexpr const char* kEventPrefix = "2D ";  // of the events named in the log
  static constexpr OnCollision kOnCollision[] = {
      &Callbacks::OnCollisionEnter2D, &Callbacks::OnCollisionStay2D, &Callbacks::OnCollisionExit2D};
  static constexpr OnTrigger kOnTrigger[] = {&Callbacks::OnTriggerEnter2D, &Callbacks::OnTriggerStay2D,
                                             &Callbacks::OnTriggerExit2D};

  static Collision2D MakeRecord(Collider2D& self, Collider2D& other, Vector2 relativeVelocity);
  static void JointBroke(Collision2DCallbacks& receiver, Joint2D& joint, float breakForce);
};

}  // namespace engine
