// The typed path: members whose registration carries a TypedThunk (every member of numbers,
// booleans, strings, enums, value types and object handles) read their arguments straight from
// the Lua stack and push their result without engine::Value. The registry's one description of
// the member is the only source; nothing is registered twice.
#pragma once

#include "engine/reflect/Registry.h"
#include "luabind/BindingContext.h"

namespace luabind {

// The typed form of a declared type; kind Any when the type has none.
TypedParam TypedParamOf(const BindingContext& context, const engine::TypeDesc& type);

// A TypedMethod for the method, or null when it must take the engine::Value path (overloads,
// a parameter or result without a typed form, too many parameters).
std::unique_ptr<TypedMethod> MakeTypedMethod(BindingContext& context, const engine::MethodInfo& method,
                                             const BoundClass& cls);

// lua_CFunction of a TypedMethod (upvalue 1).
int TypedMethodThunk(lua_State* L);

// Field accessors for fields with typedGet / typedSet.
int TypedFieldGet(lua_State* L, const FieldBinding& field, int self, ErrorBuffer& error);
int TypedFieldSet(lua_State* L, const FieldBinding& field, int self, int value, ErrorBuffer& error);

}  // namespace luabind
