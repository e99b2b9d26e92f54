// Base of the 3D colliders. A collider joins the 3D world while it is enabled on an active object.
// Solid colliders move with the nearest body on their object or an ancestor and are static
// otherwise; triggers (and mesh colliders, which Bullet cannot move dynamically) are objects of their
// own that follow their transform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/WorldCollider.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld3D;
class Rigidbody;

using ShapeResult = Result<std::unique_ptr<btCollisionShape>>;

class Collider : public WorldCollider<PhysicsWorld3D> {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool trigger);
  Rigidbody* attachedRigidbody() const;

 protected:
  void onEnable() override;
  void onDisable() override;

  // The Bullet shape in world units for this scale, or why there can be none.
  virtual ShapeResult makeShape(Vector3 scale) = 0;
  // Centre of the shape in the collider's local space.
  virtual Vector3 shapeCenter() const { return {}; }
  // Colliders that must be a collision object of their own, never part of a body.
  virtual bool standsAlone() const { return isTrigger_; }
  // Whether the built shape no longer matches its source (a mesh that changed).
  virtual bool sourceChanged() const { return false; }

 private:
  friend class PhysicsWorld3D;

  bool isTrigger_ = false;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // when standing alone
  Rigidbody* body_ = nullptr;                  // when part of a body's compound shape
  Rigidbody* follows_ = nullptr;               // the body a standing-alone collider belongs to
};

}  // namespace engine
