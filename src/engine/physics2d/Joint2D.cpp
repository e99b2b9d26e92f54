#include "engine/physics2d/Joint2D.h"

#include <box2d/box2d.h>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Joint2D::~Joint2D() {
  if (listed_) PhysicsWorld2D::Get().remove(this);
}

void Joint2D::onEnable() { PhysicsWorld2D::Get().add(this); }

void Joint2D::onDisable() { PhysicsWorld2D::Get().remove(this); }

void Joint2D::setConnectedBody(Rigidbody2D* body) {
  connectedBody_ = body;
  hasConnectedBody_ = body != nullptr;
  warnedMissingBody_ = false;
  jointChanged();
}

void Joint2D::setAnchor(Vector2 anchor) {
  anchor_ = anchor;
  jointChanged();
}

void Joint2D::setConnectedAnchor(Vector2 anchor) {
  connectedAnchor_ = anchor;
  jointChanged();
}

void Joint2D::setAutoConfigureConnectedAnchor(bool automatic) {
  autoConfigureConnectedAnchor_ = automatic;
  jointChanged();
}

void Joint2D::setEnableCollision(bool enable) {
  enableCollision_ = enable;
  jointChanged();
}

Rigidbody2D* Joint2D::attachedRigidbody() const {
  return sceneObject() ? sceneObject()->GetComponent<Rigidbody2D>() : nullptr;
}

Vector2 Joint2D::reactionForce() const {
  if (!joint_) return {};
  float dt = 0.02f;
  b2Vec2 f = joint_->GetReactionForce(1.0f / dt);
  return {f.x, f.y};
}

float Joint2D::reactionTorque() const { return joint_ ? joint_->GetReactionTorque(1.0f / 0.02f) : 0.0f; }

}  // namespace engine
