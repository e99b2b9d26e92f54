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
#include "engine/scene/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Rigidbody;

using ShapeResult = Result<std::unique_ptr<btCollisionShape>>;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool trigger);
  Rigidbody* attachedRigidbody() const;
  bool inWorld() const { return inWorld_; }
  std::uint64_t serial() const { return serial_; }
  // Why no shape could be built (a mesh without triangles...); empty when it could.
  const std::string& shapeError() const { return shapeError_; }

 protected:
  void onEnable() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }
  void shapeChanged() { dirty_ = true; }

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
  std::uint64_t serial_;
  bool inWorld_ = false;
  bool dirty_ = true;
  std::uint64_t bodiesVersionSeen_ = 0;
  std::string shapeError_;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // when standing alone
  Rigidbody* body_ = nullptr;                  // when part of a body's compound shape
  Rigidbody* follows_ = nullptr;               // the body a standing-alone collider belongs to
  Vector3 lastPosition_;
  Quaternion lastRotation_;
  Vector3 lastScale_;
};

}  // namespace engine
