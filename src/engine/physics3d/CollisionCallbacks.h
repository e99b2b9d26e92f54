// 3D physics events a component can receive: derive from CollisionCallbacks beside Component and
// override what it needs. Events go to the components of the objects whose colliders touch (and of
// the objects of their bodies), after the fixed step that found them.
#pragma once

namespace engine {

struct Collision;
class Collider;

class CollisionCallbacks {
 public:
  virtual ~CollisionCallbacks() = default;

  virtual void OnCollisionEnter(Collision& /*collision*/) {}
  virtual void OnCollisionStay(Collision& /*collision*/) {}
  virtual void OnCollisionExit(Collision& /*collision*/) {}
  // `other` is the collider of the other object.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  // A joint of this object broke; its component is destroyed at the end of the frame.
  virtual void OnJointBreak(float /*breakForce*/) {}
};

}  // namespace engine
