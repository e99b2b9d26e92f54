// 2D physics events a component can receive: derive from Collision2DCallbacks beside Component and
// override what it needs. Events go to the components of the objects whose colliders touch (and of
// the objects of their bodies), after the fixed step that found them.
#pragma once

namespace engine {

struct Collision2D;
class Collider2D;
class Joint2D;

class Collision2DCallbacks {
 public:
  virtual ~Collision2DCallbacks() = default;

  virtual void OnCollisionEnter2D(Collision2D& /*collision*/) {}
  virtual void OnCollisionStay2D(Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(Collision2D& /*collision*/) {}
  // `other` is the collider of the other object.
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  // The joint has left the world; its component is destroyed at the end of the frame.
  virtual void OnJointBreak2D(Joint2D& /*joint*/) {}
};

}  // namespace engine
