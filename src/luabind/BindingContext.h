// What the binder knows about one Lua state: the bound classes, the metatables of the value
// types and the weak caches that give one userdata per live object. Stored in the state's
// registry so that thunks and converters reach it from any coroutine of the state.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Value.h"
#include "engine/reflect/Registry.h"
#include "luabind/ErrorBuffer.h"
#include "luabind/LuaHeaders.h"

namespace luabind {

// Shared with every callback made from the state: tells them whether it is still open.
struct StateToken {
  lua_State* L = nullptr;
  bool open = false;
  // Registry references of LuaTable::CallMethod's helpers, made on first use: the traceback
  // handler, what makes a method caller, and the callers made, one per method name and argument
  // count (few: the events' names).
  struct MethodCaller {
    std::string name;
    int count;
    int ref;
  };
  int tracebackRef = LUA_NOREF;
  int callerFactoryRef = LUA_NOREF;
  int eachCallerRefs[3] = {LUA_NOREF, LUA_NOREF, LUA_NOREF};  // CallMethodOnEach's, by argument count
  std::vector<MethodCaller> methodCallers;
  std::size_t lastCaller = 0;
};

struct BoundClass {
  const engine::ClassInfo* info = nullptr;
  const BoundClass* base = nullptr;
  int metatableRef = LUA_NOREF;

  bool IsA(const BoundClass* other) const {
    for (const BoundClass* c = this; c; c = c->base)
      if (c == other) return true;
    return false;
  }
  const char* name() const { return info->name.c_str(); }
};

inline constexpr std::uint32_t kObjectMagic = 0x53424f31;
inline constexpr std::uint32_t kInstanceMagic = 0x53424932;
inline constexpr std::uint32_t kCallableMagic = 0x53424333;

// A scene object or component: only its id, so a destroyed object reads as null.
struct ObjectHandle {
  std::uint32_t magic;
  engine::ObjectId id;
  const BoundClass* cls;
};

// An instance of a plain (script-constructed) class, shared with native code.
struct InstanceHandle {
  std::uint32_t magic;
  const BoundClass* cls;
  engine::AssetRef ref;
};

// A native function handed to Lua.
struct CallableHandle {
  std::uint32_t magic;
  std::shared_ptr<engine::Callable> fn;
};

struct MethodBinding {
  const engine::MethodInfo* info;
  const BoundClass* cls;  // the class whose instances may be `self`
};

enum ValueMeta { kVector2, kVector3, kVector4, kQuaternion, kColor, kRect, kValueMetaCount };
inline constexpr const char* kValueMetaNames[] = {"Vector2",    "Vector3", "Vector4",
                                                  "Quaternion", "Color",   "Rect"};

struct BindingContext;

// How the typed path reads one parameter from the Lua stack or pushes one result.
struct TypedParam {
  engine::TypeKind kind = engine::TypeKind::Any;
  const BoundClass* cls = nullptr;  // Object: the declared class
  const char* typeName = "";        // for argument errors
};

// The most derived bound class of the objects a member returned last: one lookup per new type.
struct ClassCache {
  const std::type_info* type = nullptr;
  const BoundClass* cls = nullptr;
};

inline constexpr int kMaxTypedParams = 8;

// A method whose one overload has a typed thunk.
struct TypedMethod {
  BindingContext* context;
  const BoundClass* cls;  // owner; self must be one when !isStatic
  const engine::MethodInfo* info;
  const char* name;  // info->name
  const engine::Overload* overload;
  decltype(engine::TypedThunk::call) call;  // overload->typed, one load away
  const void* target;
  void (*function)() = nullptr;   // overload->function
  lua_CFunction thunk = nullptr;  // made for the exact signature, or the general one
  bool isStatic;
  int count;
  int required;
  TypedParam params[kMaxTypedParams];
  TypedParam result;
  mutable ClassCache resultClass;
};

struct FieldBinding;
using FieldGetter = int (*)(lua_State* L, const FieldBinding& field, int self, ErrorBuffer& error);
using FieldSetter = int (*)(lua_State* L, const FieldBinding& field, int self, int value, ErrorBuffer& error);

struct FieldBinding {
  const engine::FieldInfo* info;
  const BoundClass* cls;
  BindingContext* context = nullptr;
  FieldGetter get = nullptr;
  FieldSetter set = nullptr;  // null: read-only
  TypedParam type;            // when typedGet or typedSet is used
  mutable ClassCache resultClass;
};

struct ConstructorBinding {
  const BoundClass* cls;
};

struct BindingContext {
  const engine::Registry* registry = nullptr;  // the one bound by BindAll
  std::shared_ptr<StateToken> token;
  int objectCacheRef = LUA_NOREF;
  int instanceCacheRef = LUA_NOREF;
  int callableMetaRef = LUA_NOREF;
  int valueMetaRef[kValueMetaCount] = {LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF};
  std::map<std::type_index, std::unique_ptr<BoundClass>> classes;
  std::vector<std::unique_ptr<MethodBinding>> methods;
  std::vector<std::unique_ptr<TypedMethod>> typedMethods;
  std::vector<std::unique_ptr<FieldBinding>> fields;
  std::vector<std::unique_ptr<ConstructorBinding>> constructors;
  // The typed thunks' message of a failed call: filled just before the raise, so one per state
  // serves every coroutine, and the thunks' frames stay small on the path that succeeds.
  ErrorBuffer error;

  const BoundClass* Find(const engine::ClassInfo* info) const;
  // The bound class of a runtime-owned object (its most derived registered class), or null.
  const BoundClass* ClassOf(const engine::Object* object) const;
  static BindingContext* From(lua_State* L);
  static void Install(lua_State* L, BindingContext* context);
};

}  // namespace luabind
