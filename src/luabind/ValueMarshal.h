// Moving values between the Lua stack and engine::Value. Runtime objects cross as weak handles,
// plain instances as shared references, value types as tables with arithmetic metatables and
// functions as callables that survive on the native side.
#pragma once

#include "engine/core/Value.h"
#include "luabind/BindingContext.h"

namespace luabind {

void PushValue(lua_State* L, const engine::Value& value);
// Throws engine::ArgumentError for what cannot cross (threads, foreign userdata).
engine::Value ReadValue(lua_State* L, int index);

void PushObject(lua_State* L, engine::ObjectId id);
// The same with the object's bound class already known (nil when null): the one userdata per
// live object comes from the state's cache.
void PushBoundObject(lua_State* L, const BindingContext& context, engine::ObjectId id, const BoundClass* cls);
void PushInstance(lua_State* L, const engine::AssetRef& ref);
void PushCallable(lua_State* L, const std::shared_ptr<engine::Callable>& fn);

ObjectHandle* ToObjectHandle(lua_State* L, int index);
InstanceHandle* ToInstanceHandle(lua_State* L, int index);
// True for nil and for handles whose object was destroyed.
bool IsNull(lua_State* L, int index);

// The native `self` of a call (an Object* for runtime-owned classes), or null with `error` set.
void* CheckSelf(lua_State* L, int index, const BoundClass* cls, const char* member, ErrorBuffer& error);

// The same for the receiver of a metamethod of a bound class: it is known to be one of our
// handles (the metatables are protected), so the type checks can be skipped.
void* CheckOwnSelf(lua_State* L, int index, const BoundClass* cls, const char* member, ErrorBuffer& error);

const char* LuaTypeName(lua_State* L, int index);

}  // namespace luabind
