/*
 * Enters and leaves the world with the component's enabling, and keeps the flags that say whether
 * the connected anchor is settled. Changing the body or the anchor mode updates those flags only;
 * no force is computed here.
 */
#include "engine/physics3d/SpringJoint.h"

#include "engine/physics3d/PhysicsWorld3D.h"
#include "engine/scene/SceneObject.h"

namespace engine {

SpringJoint::~SpringJoint() {
  if (listed_) PhysicsWorld3D::Get().remove(this);
}

void SpringJoint::onEnable() { PhysicsWorld3D::Get().add(this); }

void SpringJoint::onDisable() { PhysicsWorld3D::Get().remove(this); }

void SpringJoint::setConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  // Remembered apart from the handle, so that a connected body that was destroyed differs from
  // none at all.
  hasConnectedBody_ = body != nullptr;
  warnedMissingBody_ = false;
  configured_ = false;
}

void SpringJoint::setConnectedAnchor(Vector3 anchor) {
  connectedAnchor_ = anchor;
  // An explicit anchor turns automatic placement off, which would otherwise replace it.
  autoConfigure_ = false;
  configured_ = true;
}

void SpringJoint::setAutoConfigureConnectedAnchor(bool automatic) {
  autoConfigure_ = automatic;
  configured_ = !automatic;
}

Rigidbody* SpringJoint::attachedRigidbody() const {
  return sceneObject() ? sceneObject()->GetComponent<Rigidbody>() : nullptr;
}

}  // namespace engine
