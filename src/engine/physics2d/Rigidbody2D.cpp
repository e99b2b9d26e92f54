/*
 * Keeps the settings of a 2D body in fields and mirrors them into a Box2D body while body_ is set.
 * Without one, setters only store their value, velocities are read from the fields and the pose
 * from the transform, and forces are dropped. Enabling, disabling and setSimulated add or remove
 * the component through PhysicsWorld2D, with listed_ guarding the removals. Changes that make
 * Box2D recompute the mass end in applyMass.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/math/MathCommon.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// 180 / pi. The interface speaks degrees and Box2D radians, so 90 degrees per second is passed on
// as about 1.571.
constexpr float kDegreesPerRadian = 57.29577951308232f;

b2BodyType ToBox2D(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

}  // namespace

Rigidbody2D::~Rigidbody2D() {
  if (listed_) PhysicsWorld2D::Get().remove(this);
}

void Rigidbody2D::onEnable() {
  if (simulated_) PhysicsWorld2D::Get().add(this);
}

void Rigidbody2D::onDisable() {
  if (listed_) PhysicsWorld2D::Get().remove(this);
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
  bodyType_ = type;
  if (!body_) return;
  body_->SetType(ToBox2D(type));
  applyMass();
  body_->SetAwake(true);
}

void Rigidbody2D::setIsKinematic(bool kinematic) {
  setBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

float Rigidbody2D::mass() const { return body_ && useAutoMass_ ? body_->GetMass() : mass_; }

void Rigidbody2D::setMass(float mass) {
  // NaN fails the comparison too, so it selects automatic mass just as 0 does. mass_ then keeps
  // its last positive value, which mass() still reports while there is no body.
  useAutoMass_ = !(mass > 0);
  if (mass > 0) mass_ = mass;
  applyMass();
}

void Rigidbody2D::setGravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::setDrag(float drag) {
  drag_ = drag;
  if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::setAngularDrag(float drag) {
  angularDrag_ = drag;
  if (body_) body_->SetAngularDamping(drag);
}

Vector2 Rigidbody2D::velocity() const {
  if (!body_) return velocity_;
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vector2 velocity) {
  velocity_ = velocity;
  if (body_) body_->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kDegreesPerRadian : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond / kDegreesPerRadian);
}

void Rigidbody2D::setFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (!body_) return;
  body_->SetFixedRotation(freeze);
  // SetFixedRotation makes Box2D reset the mass data, which would lose a set mass.
  applyMass();
}

void Rigidbody2D::setSimulated(bool simulated) {
  if (simulated == simulated_) return;
  simulated_ = simulated;
  if (!simulated && listed_) PhysicsWorld2D::Get().remove(this);
  // A body on an inactive object only records the flag here; onEnable adds it later.
  if (simulated && !listed_ && isActiveAndEnabled()) PhysicsWorld2D::Get().add(this);
}

Vector2 Rigidbody2D::position() const {
  if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
  Vector3 p = transform() ? transform()->position() : Vector3{};
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  if (body_) return body_->GetAngle() * kDegreesPerRadian;
  return transform() ? transform()->eulerAngles().z : 0.0f;
}

void Rigidbody2D::MovePosition(Vector2 position) {
  // A target that is not finite is ignored and leaves an earlier pending one in place.
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
  hasMoveTarget_ = true;
  moveTarget_ = position;
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!std::isfinite(degrees)) return;
  hasRotationTarget_ = true;
  rotationTarget_ = degrees;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!body_ || !std::isfinite(force.x) || !std::isfinite(force.y)) return;
  // An impulse changes the velocity at once, 6 on a mass of 2 adding 3, while a force acts over
  // the next step. Passing true wakes a sleeping body.
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
  else
    body_->ApplyForceToCenter({force.x, force.y}, true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_ || !std::isfinite(torque)) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyAngularImpulse(torque, true);
  else
    body_->ApplyTorque(torque, true);
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

// Box2D recomputes the mass from the fixtures on every change of shape or type; a set mass is
// applied on top of that, keeping the centre and scaling the inertia to match.
void Rigidbody2D::applyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  // Starting from the fixtures' own values drops any mass set earlier, which is all that automatic
  // mass needs.
  body_->ResetMassData();
  if (useAutoMass_) return;
  b2MassData data;
  body_->GetMassData(&data);
  // With fixtures giving mass 2 and inertia 0.5, a set mass of 6 scales the inertia by 3 to 1.5.
  // The check avoids dividing by zero.
  if (data.mass > 0) data.I *= mass_ / data.mass;
  data.mass = mass_;
  body_->SetMassData(&data);
}

}  // namespace engine
