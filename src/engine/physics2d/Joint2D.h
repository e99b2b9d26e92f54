// Base of the 2D joints. A joint ties the body on its own object to `connectedBody`, or to a fixed
// world point when there is none. It joins the world with its body; a connected body that has
// been destroyed keeps the joint out of the world (logged once) until it is connected again.
#pragma once

#include <limits>

#include "engine/math/Vector2.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class b2Body;
class b2Joint;

namespace engine {

class Joint2D : public Component {
 public:
  ~Joint2D() override;

  Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
  void setConnectedBody(Rigidbody2D* body);
  // In the local space of the own body.
  Vector2 anchor() const { return anchor_; }
  void setAnchor(Vector2 anchor);
  // In the local space of the connected body, or world space without one.
  Vector2 connectedAnchor() const { return connectedAnchor_; }
  void setConnectedAnchor(Vector2 anchor);
  // When set, the connected anchor is placed where the anchor is whenever the joint is built.
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void setAutoConfigureConnectedAnchor(bool automatic);
  bool enableCollision() const { return enableCollision_; }
  void setEnableCollision(bool enable);
  // Force beyond which the joint breaks (infinite: never).
  float breakForce() const { return breakForce_; }
  void setBreakForce(float force) { breakForce_ = force; }
  float breakTorque() const { return breakTorque_; }
  void setBreakTorque(float torque) { breakTorque_ = torque; }

  Rigidbody2D* attachedRigidbody() const;
  bool inWorld() const { return joint_ != nullptr; }
  // The force the joint applied in the last fixed step.
  Vector2 reactionForce() const;
  float reactionTorque() const;

 protected:
  void onEnable() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }
  void jointChanged() { dirty_ = true; }

  struct Frame {
    b2Body* own;
    b2Body* connected;  // the world's ground body when there is no connected body
    Vector2 worldAnchor;
    Vector2 worldConnectedAnchor;
  };
  // Creates the Box2D joint between the two bodies (the world's ground body for a null one).
  virtual b2Joint* build(const Frame& frame) = 0;

 private:
  friend class PhysicsWorld2D;

  Handle<Rigidbody2D> connectedBody_;
  bool hasConnectedBody_ = false;
  Vector2 anchor_;
  Vector2 connectedAnchor_;
  bool autoConfigureConnectedAnchor_ = false;
  bool enableCollision_ = false;
  float breakForce_ = std::numeric_limits<float>::infinity();
  float breakTorque_ = std::numeric_limits<float>::infinity();

  bool listed_ = false;
  bool dirty_ = true;
  bool broken_ = false;
  bool warnedMissingBody_ = false;
  b2Joint* joint_ = nullptr;
};

}  // namespace engine
