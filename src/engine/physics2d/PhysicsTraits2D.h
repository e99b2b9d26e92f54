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
  // Calls, not a table of member pointers: in GCC's sanitizer build, calls through a constexpr
  // table of pointers to these virtual members all reached the enter callback.
  static void OnCollision(Callbacks& r, PhysicsEventKind kind, Collision2D& record) {
    if (kind == PhysicsEventKind::Enter) r.OnCollisionEnter2D(record);
    else if (kind == PhysicsEventKind::Stay) r.OnCollisionStay2D(record);
    else r.OnCollisionExit2D(record);
  }
  static void OnTrigger(Callbacks& r, PhysicsEventKind kind, Collider2D& other) {
    if (kind == PhysicsEventKind::Enter) r.OnTriggerEnter2D(other);
    else if (kind == PhysicsEventKind::Stay) r.OnTriggerStay2D(other);
    else r.OnTriggerExit2D(other);
  }

  static Collision2D MakeRecord(Collider2D& self, Collider2D& other, Vector2 relativeVelocity);
  static void JointBroke(Collision2DCallbacks& receiver, Joint2D& joint, float breakForce);
};

}  // namespace engine
