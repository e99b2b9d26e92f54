/*
 * Turns 3D collision and trigger callbacks into Lua method calls of the same name, handing a
 * collision over as a shared copy and a collider as an object id.
 */
#include "luahost/LuaCollision3DComponent.h"

#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Collision.h"

namespace sprout {
namespace {

// Copied because c is a reference to the caller's record; the shared copy can outlive the
// callback.
engine::Value Record(const engine::Collision& c) { return engine::AssetRef::Of(std::make_shared<engine::Collision>(c)); }
engine::Value Ref(const engine::Object& o) { return engine::ObjectRef{o.id()}; }

}  // namespace

void LuaCollision3DComponent::OnCollisionEnter(engine::Collision& c) { Forward("OnCollisionEnter", {Record(c)}); }
void LuaCollision3DComponent::OnCollisionStay(engine::Collision& c) { Forward("OnCollisionStay", {Record(c)}); }
void LuaCollision3DComponent::OnCollisionExit(engine::Collision& c) { Forward("OnCollisionExit", {Record(c)}); }
void LuaCollision3DComponent::OnTriggerEnter(engine::Collider& other) { Forward("OnTriggerEnter", {Ref(other)}); }
void LuaCollision3DComponent::OnTriggerStay(engine::Collider& other) { Forward("OnTriggerStay", {Ref(other)}); }
void LuaCollision3DComponent::OnTriggerExit(engine::Collider& other) { Forward("OnTriggerExit", {Ref(other)}); }

}  // namespace sprout
