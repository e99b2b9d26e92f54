// Forwards 3D collisions (with their record), triggers (with the other collider) and joint breaks
// (with the break force) to the Lua instance.
#pragma once

#include "engine/physics3d/CollisionCallbacks.h"
#include "luahost/LuaComponent.h"

namespace sprout {

class LuaCollision3DComponent : public LuaComponent, public engine::CollisionCallbacks {
 public:
  void OnCollisionEnter(engine::Collision& collision) override;
  void OnCollisionStay(engine::Collision& collision) override;
  void OnCollisionExit(engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnJointBreak(float breakForce) override { Forward("OnJointBreak", {breakForce}); }
};

}  // namespace sprout
