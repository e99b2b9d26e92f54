/*
 * Keeps a body's settings and carries them over to its Bullet body while there is one. The setters
 * for mass, damping, gravity, constraints and the kinematic flag store their value and call
 * applySettings, which pushes the whole set, while velocities and forces go to Bullet directly.
 * With body_ null the settings wait in the fields, pose reads fall back to the transform, and
 * forces are dropped.
 */
#include "engine/physics3d/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/physics3d/PhysicsWorld3D.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 V3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Defined here, where Bullet's types are complete, because the header only forward-declares what
// the unique_ptr members have to delete.
Rigidbody::Rigidbody() = default;

// The world lists bodies by raw pointer, so one that is still listed has to leave before its
// memory goes.
Rigidbody::~Rigidbody() {
  if (listed_) PhysicsWorld3D::Get().remove(this);
}

void Rigidbody::onEnable() { PhysicsWorld3D::Get().add(this); }

void Rigidbody::onDisable() { PhysicsWorld3D::Get().remove(this); }

void Rigidbody::setMass(float mass) {
  // Written as a negated comparison so that NaN is refused along with zero and negative masses.
  if (!(mass > 0) || !std::isfinite(mass)) return;
  mass_ = mass;
  applySettings();
}

void Rigidbody::setDrag(float drag) {
  // With 0 as the first argument, std::max turns NaN into 0 as well as negatives, because a
  // comparison with NaN is false.
  drag_ = std::max(0.0f, drag);
  applySettings();
}

void Rigidbody::setAngularDrag(float drag) {
  angularDrag_ = std::max(0.0f, drag);
  applySettings();
}

void Rigidbody::setUseGravity(bool use) {
  useGravity_ = use;
  applySettings();
}

void Rigidbody::setIsKinematic(bool kinematic) {
  // An equal value must not take the body out of the world and put it back for nothing.
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  applySettings();
}

Vector3 Rigidbody::velocity() const { return body_ ? V3(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(Vector3 velocity) {
  if (!Finite(velocity)) return;
  velocity_ = velocity;
  if (body_) {
    // Bullet's setter ignores the factor, so multiplying by it here is what keeps frozen axes at
    // zero.
    body_->setLinearVelocity(Bt(velocity) * body_->getLinearFactor());
    body_->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return body_ ? V3(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 velocity) {
  if (!Finite(velocity)) return;
  angularVelocity_ = velocity;
  if (body_) {
    body_->setAngularVelocity(Bt(velocity) * body_->getAngularFactor());
    body_->activate(true);
  }
}

void Rigidbody::setConstraints(int flags) {
  constraints_ = flags;
  applySettings();
}

Vector3 Rigidbody::position() const {
  if (body_) return V3(body_->getWorldTransform().getOrigin());
  return transform() ? transform()->position() : Vector3{};
}

Quaternion Rigidbody::rotation() const {
  if (body_) {
    btQuaternion q = body_->getWorldTransform().getRotation();
    return {q.x(), q.y(), q.z(), q.w()};
  }
  return transform() ? transform()->rotation() : Quaternion::identity;
}

void Rigidbody::MovePosition(Vector3 position) {
  if (!Finite(position)) return;
  // Only the target is recorded; the pose stays as it is, and a second call before the target is
  // used replaces the first.
  hasMoveTarget_ = true;
  moveTarget_ = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
      !std::isfinite(rotation.w))
    return;
  hasRotationTarget_ = true;
  rotationTarget_ = rotation;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!body_ || isKinematic_ || !Finite(force)) return;
  body_->activate(true);
  // With mass 2 and a force of 10 along a free axis, Force accelerates by 5 and Acceleration by 10
  // during the step, while Impulse adds 5 and VelocityChange adds 10 to the velocity at once.
  switch (mode) {
    case ForceMode::Force:
      body_->applyCentralForce(Bt(force));
      break;
    case ForceMode::Acceleration:
      body_->applyCentralForce(Bt(force * mass_));
      break;
    case ForceMode::Impulse:
      body_->applyCentralImpulse(Bt(force));
      break;
    case ForceMode::VelocityChange:
      body_->setLinearVelocity(body_->getLinearVelocity() + Bt(force) * body_->getLinearFactor());
      break;
  }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  if (!body_ || isKinematic_ || !Finite(force) || !Finite(position)) return;
  body_->activate(true);
  btVector3 rel = Bt(position) - body_->getCenterOfMassPosition();
  // Bullet's calls divide by mass, so the two modes that ignore mass multiply by it first: a
  // change of 3 on mass 2 becomes an impulse of 6. The offset from the center of mass adds the
  // spin.
  if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange)
    body_->applyImpulse(Bt(mode == ForceMode::VelocityChange ? force * mass_ : force), rel);
  else
    body_->applyForce(Bt(mode == ForceMode::Acceleration ? force * mass_ : force), rel);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!body_ || isKinematic_ || !Finite(torque)) return;
  body_->activate(true);
  if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange)
    body_->applyTorqueImpulse(Bt(torque));
  else
    body_->applyTorque(Bt(torque));
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  if (!body_) return {};
  // The linear velocity plus the turn's share at this offset from the center of mass.
  return V3(body_->getVelocityInLocalPoint(Bt(worldPoint) - body_->getCenterOfMassPosition()));
}

bool Rigidbody::IsSleeping() const { return body_ && !body_->isActive(); }

void Rigidbody::WakeUp() {
  if (body_) body_->activate(true);
}

void Rigidbody::Sleep() {
  if (body_) body_->setActivationState(ISLAND_SLEEPING);
}

// Mass, damping, gravity, constraints and the kinematic flag, pushed to Bullet as one.
void Rigidbody::applySettings() {
  if (!body_) return;
  auto* world = PhysicsWorld3D::Get().world();
  // Bullet keeps static/kinematic bodies in other broadphase groups: re-add after a switch.
  if (world) world->removeRigidBody(body_.get());
  btVector3 inertia(0, 0, 0);
  float mass = isKinematic_ ? 0.0f : mass_;
  // An empty compound has no extent to compute inertia from and is left to the fallback below.
  if (mass > 0 && compound_ && compound_->getNumChildShapes() > 0)
    compound_->calculateLocalInertia(mass, inertia);
  // Bullet reads zero inertia as unable to rotate. The fallback equals a solid sphere of radius
  // 0.5, so mass 2 gives 0.2 on each axis.
  if (mass > 0 && inertia.isZero()) inertia = btVector3(1, 1, 1) * (mass * 0.4f * 0.25f);
  body_->setMassProps(mass, inertia);
  // Read after setMassProps, which sets or clears the static flag according to the mass; an
  // earlier copy would undo that.
  int flags = body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body_->setCollisionFlags(flags);
  body_->setActivationState(isKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  // Bullet scales velocity by (1 - damping)^dt, so this form yields exp(-drag * dt). Drag 1
  // becomes damping 0.632 and leaves about 37% of the speed after one second.
  body_->setDamping(1 - std::exp(-drag_), 1 - std::exp(-angularDrag_));
  // A factor of 0 freezes a world axis: constraints 10 is 2 + 8, which leaves only y free.
  body_->setLinearFactor(
      {constraints_ & 2 ? 0.0f : 1.0f, constraints_ & 4 ? 0.0f : 1.0f, constraints_ & 8 ? 0.0f : 1.0f});
  body_->setAngularFactor(
      {constraints_ & 16 ? 0.0f : 1.0f, constraints_ & 32 ? 0.0f : 1.0f, constraints_ & 64 ? 0.0f : 1.0f});
  body_->updateInertiaTensor();
  // New factors do not stop motion already under way, so the velocity is masked too: (3, 1, 4)
  // under constraints 10 becomes (0, 1, 0).
  body_->setLinearVelocity(body_->getLinearVelocity() * body_->getLinearFactor());
  body_->setAngularVelocity(body_->getAngularVelocity() * body_->getAngularFactor());
  if (world) {
    world->addRigidBody(body_.get());
    // Must follow addRigidBody, which gives a dynamic body the world's gravity and would override
    // useGravity_.
    body_->setGravity(useGravity_ ? world->getGravity() : btVector3(0, 0, 0));
  }
  body_->activate(true);
}

}  // namespace engine
