/*
 * Turns 2D physics callbacks into calls on the Lua instance: each wraps its argument in an
 * engine::Value and passes it to Forward under its own name, so the Lua method has to be spelled
 * the same.
 */
#include "luahost/LuaCollision2DComponent.h"

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/Joint2D.h"

namespace sprout {
namespace {

// Records reach Lua as copies; colliders and joints as the components themselves.
engine::Value Record(const engine::Collision2D& c) {
  // The copy is shared, so a script may keep the record after the callback has returned.
  return engine::AssetRef::Of(std::make_shared<engine::Collision2D>(c));
}
// Carries the id and no ownership, so a script that keeps it does not keep the collider or joint
// alive.
engine::Value Ref(const engine::Object& o) { return engine::ObjectRef{o.id()}; }

}  // namespace

void LuaCollision2DComponent::OnCollisionEnter2D(engine::Collision2D& c) { Forward("OnCollisionEnter2D", {Record(c)}); }
void LuaCollision2DComponent::OnCollisionStay2D(engine::Collision2D& c) { Forward("OnCollisionStay2D", {Record(c)}); }
void LuaCollision2DComponent::OnCollisionExit2D(engine::Collision2D& c) { Forward("OnCollisionExit2D", {Record(c)}); }
void LuaCollision2DComponent::OnTriggerEnter2D(engine::Collider2D& other) { Forward("OnTriggerEnter2D", {Ref(other)}); }
void LuaCollision2DComponent::OnTriggerStay2D(engine::Collider2D& other) { Forward("OnTriggerStay2D", {Ref(other)}); }
void LuaCollision2DComponent::OnTriggerExit2D(engine::Collider2D& other) { Forward("OnTriggerExit2D", {Ref(other)}); }
void LuaCollision2DComponent::OnJointBreak2D(engine::Joint2D& joint) { Forward("OnJointBreak2D", {Ref(joint)}); }

}  // namespace sprout
