// A spring between the body on its object and `connectedBody` (or a world point without one). It
// pulls when the anchors are farther apart than maxDistance or nearer than minDistance, with force
// spring x overshoot plus damper x closing speed; past breakForce it breaks.
#pragma once

#include <limits>

#include "engine/math/Vector3.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {

class SpringJoint : public Component {
 public:
  ~SpringJoint() override;

  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void setConnectedBody(Rigidbody* body);
  Vector3 anchor;  // local to the own body
  // Local to the connected body, or world space without one.
  Vector3 connectedAnchor() const { return connectedAnchor_; }
  void setConnectedAnchor(Vector3 anchor);
  // When set, the connected anchor is placed where the anchor is when the joint starts or is
  // connected again.
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void setAutoConfigureConnectedAnchor(bool automatic);
  float spring = 10;
  float damper = 0.2f;
  float minDistance = 0;
  float maxDistance = 0;
  float breakForce = std::numeric_limits<float>::infinity();
  bool enableCollision = false;

  Rigidbody* attachedRigidbody() const;
  bool broken() const { return broken_; }
  // The force of the last fixed step, along the spring.
  float currentForce() const { return currentForce_; }
  bool inWorld() const { return listed_; }

 protected:
  void onEnable() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  friend class PhysicsWorld3D;

  Handle<Rigidbody> connectedBody_;
  bool hasConnectedBody_ = false;
  Vector3 connectedAnchor_;
  bool autoConfigure_ = true;
  bool configured_ = false;
  bool listed_ = false;
  bool broken_ = false;
  bool warnedMissingBody_ = false;
  float currentForce_ = 0;
};

}  // namespace engine
