// Base of the 2D colliders. A collider joins the 2D world while it is enabled on an active object;
// it moves with the nearest body on its object or an ancestor, and is static (on a body of its own
// that follows its transform) when there is none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/WorldCollider.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld2D;
class Rigidbody2D;
class ShapeBuilder2D;

class Collider2D : public WorldCollider<PhysicsWorld2D> {
 public:
  Collider2D();
  ~Collider2D() override;

  Vector2 offset() const { return offset_; }
  void setOffset(Vector2 offset);
  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool trigger);
  // Mass per unit area, used when the body computes its mass from its colliders.
  float density() const { return density_; }
  void setDensity(float density);
  float friction() const { return friction_; }
  void setFriction(float friction);
  float bounciness() const { return bounciness_; }
  void setBounciness(float bounciness);

  // The body the collider moves with; null when it is static or not in the world.
  Rigidbody2D* attachedRigidbody() const;
  // Whether the world point lies inside the collider (edges contain no points).
  bool OverlapPoint(Vector2 point);

 protected:
  void onEnable() override;
  void onDisable() override;

  // Describes the shape in the collider's local space (before its transform).
  virtual Status addShapes(ShapeBuilder2D& builder) const = 0;

 private:
  friend class PhysicsWorld2D;

  Vector2 offset_;
  bool isTrigger_ = false;
  float density_ = 1;
  float friction_ = 0.4f;
  float bounciness_ = 0;

  // Whether a component of the object (or the body's) takes events, and the component lists it was
  // found for: their sizes and last components' ids change whenever a component comes or goes.
  bool hasListeners_ = false;
  std::size_t listenersSizes_[2] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1)};
  ObjectId listenersLast_[2];
  std::vector<b2Fixture*> fixtures_;
  b2Body* ownBody_ = nullptr;    // the static body of a collider without a rigid body
  Rigidbody2D* body_ = nullptr;  // the body the fixtures are on, when not ownBody_
  Vector3 lastLocalScale_;       // a scale change without a move is seen by its own scale alone
};

}  // namespace engine
