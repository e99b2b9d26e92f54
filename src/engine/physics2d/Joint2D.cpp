/*
 * Setters here store a value and mark the joint dirty; rebuilding the Box2D joint is left to a
 * later sync of PhysicsWorld2D. The reaction getters read that joint and give zero while there is
 * none.
 */
#include "engine/physics2d/Joint2D.h"

#include <box2d/box2d.h>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Joint2D::~Joint2D() {
  // The world lists joints by raw pointer, so one still listed has to be taken out before it goes.
  if (listed_) PhysicsWorld2D::Get().remove(this);
}

void Joint2D::onEnable() { PhysicsWorld2D::Get().add(this); }

void Joint2D::onDisable() { PhysicsWorld2D::Get().remove(this); }

void Joint2D::setConnectedBody(Rigidbody2D* body) {
  connectedBody_ = body;
  // Tells a connected body destroyed later from none at all, which means the ground.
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

namespace {

// Box2D keeps impulses; the step they were applied over turns them into forces.
float InverseStep() {
  Runtime* engine = Runtime::Current();
  // A step of 0.02 s gives 50.
  return engine ? static_cast<float>(1.0 / engine->time().fixedDeltaTime) : 50.0f;
}

}  // namespace

Vector2 Joint2D::reactionForce() const {
  if (!joint_) return {};
  b2Vec2 f = joint_->GetReactionForce(InverseStep());
  return {f.x, f.y};
}

float Joint2D::reactionTorque() const { return joint_ ? joint_->GetReactionTorque(InverseStep()) : 0.0f; }

}  // namespace engine
