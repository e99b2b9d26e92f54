// Forwards 2D collisions (with their record), triggers (with the other collider) and joint breaks
// (with the broken joint) to the Lua instance.
#pragma once

#include "engine/physics2d/Collision2DCallbacks.h"
#include "luahost/LuaComponent.h"

namespace sprout {

class LuaCollision2DComponent : public LuaComponent, public engine::Collision2DCallbacks {
 public:
  void OnCollisionEnter2D(engine::Collision2D& collision) override;
  void OnCollisionStay2D(engine::Collision2D& collision) override;
  void OnCollisionExit2D(engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerStay2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;
  void OnJointBreak2D(engine::Joint2D& joint) override;
};

}  // namespace sprout
