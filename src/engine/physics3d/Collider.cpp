/*
 * Ties a collider's lifetime to the 3D world: enabling adds it, and disabling or destroying
 * removes it.
 */
#include "engine/physics3d/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics3d/PhysicsWorld3D.h"
#include "engine/physics3d/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
  // Leaving here keeps the world from holding a pointer to a destroyed collider.
  if (inWorld()) PhysicsWorld3D::Get().remove(this);
}

void Collider::setIsTrigger(bool trigger) {
  isTrigger_ = trigger;
  shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!inWorld()) return nullptr;
  // body_ is set for a part of a compound shape, follows_ for a collider standing alone.
  return body_ ? body_ : follows_;
}

void Collider::onEnable() { PhysicsWorld3D::Get().add(this); }

void Collider::onDisable() { PhysicsWorld3D::Get().remove(this); }

}  // namespace engine
