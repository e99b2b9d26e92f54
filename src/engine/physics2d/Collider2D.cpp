/*
 * Ties a collider's enabling, disabling and destruction to its membership of the 2D world.
 * Trigger, friction and bounciness changes go straight to the existing fixtures. Offset and
 * density changes only mark the shape, which is built again at the next synchronisation.
 */
#include "engine/physics2d/Collider2D.h"

#include <box2d/box2d.h>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace engine {

Collider2D::Collider2D() = default;

Collider2D::~Collider2D() {
  // The world lists raw pointers, so a collider still listed must leave before its memory goes.
  if (inWorld()) PhysicsWorld2D::Get().remove(this);
}

void Collider2D::setOffset(Vector2 offset) {
  offset_ = offset;
  shapeChanged();
}

void Collider2D::setIsTrigger(bool trigger) {
  isTrigger_ = trigger;
  for (b2Fixture* f : fixtures_) f->SetSensor(trigger);
}

void Collider2D::setDensity(float density) {
  density_ = density;
  shapeChanged();
}

void Collider2D::setFriction(float friction) {
  friction_ = friction;
  for (b2Fixture* f : fixtures_) f->SetFriction(friction);
}

void Collider2D::setBounciness(float bounciness) {
  bounciness_ = bounciness;
  for (b2Fixture* f : fixtures_) f->SetRestitution(bounciness);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return inWorld() ? body_ : nullptr; }

bool Collider2D::OverlapPoint(Vector2 point) {
  if (!inWorld()) return false;
  // Shape changes may still be pending, so synchronise before reading the fixtures.
  PhysicsWorld2D::Get().Sync();
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint({point.x, point.y})) return true;
  return false;
}

void Collider2D::onEnable() { PhysicsWorld2D::Get().add(this); }

void Collider2D::onDisable() { PhysicsWorld2D::Get().remove(this); }

}  // namespace engine
