/*
 * Converts values between Lua stack slots and engine::Value in both directions. ReadValue makes
 * the index absolute and hands over to ReadAt, which switches on the Lua type and comes back
 * through ReadTop for the items of tables; PushValue switches on the value's kind and calls itself
 * for lists and maps. Both sides lean on the BindingContext that Install puts in the registry,
 * which holds the references to the handle caches and to the metatables marking value types.
 * Install therefore has to run before objects, instances or functions can cross. Userdata handles
 * are told apart by a magic number.
 */
#include "luabind/ValueMarshal.h"

#include <cmath>

#include "engine/reflect/Convert.h"
#include "luabind/LuaFunction.h"
#include "luabind/StackGuard.h"

namespace luabind {
namespace {

using engine::Value;
using engine::ValueKind;

// Registry key shared by Install, which stores the context pointer under it, and From, which reads
// it back.
constexpr const char* kContextKey = "sprout.luabind.context";
// Tables at depths 0 to 31 are read and one at depth 32 is refused. This also ends the recursion
// for a table that contains itself.
constexpr int kMaxDepth = 32;

// Cache keys: exact for generations below 2^21; a stale hit is detected by comparing ids.
double ObjectKey(engine::ObjectId id) { return double(id.index) + double(id.generation) * 4294967296.0; }

// Leaves one new table on the stack. With no context or no metatable reference it stays unmarked,
// and reading it back then gives a map instead of a value type.
void PushValueTable(lua_State* L, ValueMeta meta,
                    std::initializer_list<std::pair<const char*, double>> fields) {
  lua_createtable(L, 0, static_cast<int>(fields.size()));
  for (auto& [name, value] : fields) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
  }
  BindingContext* context = BindingContext::From(L);
  if (context && context->valueMetaRef[meta] != LUA_NOREF) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, context->valueMetaRef[meta]);
    lua_setmetatable(L, -2);
  }
}

// Leaves the stack as it was. A field that is missing or not convertible to a number comes out as
// 0, so a marked vector holding just x = 1 reads as (1, 0, 0) unless its metatable supplies the
// rest through __index.
double NumberField(lua_State* L, int index, const char* name) {
  lua_getfield(L, index, name);
  double v = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return v;
}

// Which value type a table's metatable marks it as, or -1.
int ValueMetaOf(lua_State* L, int index, const BindingContext* context) {
  // Nothing has been pushed when lua_getmetatable returns 0, so this return needs no pop.
  if (!context || !lua_getmetatable(L, index)) return -1;
  int found = -1;
  for (int m = 0; m < kValueMetaCount && found < 0; ++m) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, context->valueMetaRef[m]);
    // The metatable lies just below the reference pushed for comparison. Raw equality tests
    // identity, so a table that merely has x and y fields is not taken for a vector.
    if (lua_rawequal(L, -1, -2)) found = m;
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return found;
}

// Expects a `meta` found by ValueMetaOf, since the default branch takes whatever is left as a
// Rect. Lua's doubles are narrowed to float here, so 0.1 does not come back exactly.
Value ReadValueType(lua_State* L, int index, int meta) {
  auto f = [&](const char* name) { return static_cast<float>(NumberField(L, index, name)); };
  switch (meta) {
    case kVector2:
      return engine::Vector2{f("x"), f("y")};
    case kVector3:
      return engine::Vector3{f("x"), f("y"), f("z")};
    case kVector4:
      return engine::Vector4{f("x"), f("y"), f("z"), f("w")};
    case kQuaternion:
      return engine::Quaternion{f("x"), f("y"), f("z"), f("w")};
    case kColor:
      return engine::Color{f("r"), f("g"), f("b"), f("a")};
    default:
      return engine::Rect{f("x"), f("y"), f("width"), f("height")};
  }
}

Value ReadAt(lua_State* L, int index, int depth);

// The read of a nested value pops it whether or not the read throws.
Value ReadTop(lua_State* L, int depth) {
  // With the nested value in slot 5 the guard restores the height to 4, after the result has been
  // built.
  StackGuard guard(L, lua_gettop(L) - 1);
  return ReadAt(L, lua_gettop(L), depth);
}

// Key counts that decide between list and map. Entries that are in neither of the first two counts
// have keys within 1..length.
struct TableShape {
  int stringKeys = 0;
  int otherKeys = 0;  // booleans, tables, numbers that are not positions 1..n
  int entries = 0;
};

// `index` must be absolute: the key pushed for lua_next would make a negative index point at
// another slot.
TableShape ShapeOf(lua_State* L, int index, int length) {
  TableShape shape;
  StackGuard guard(L);
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    // Drops the value at once, which puts the key on top both for the type tests and for the next
    // lua_next, which needs it there.
    lua_pop(L, 1);
    ++shape.entries;
    // lua_type is used because lua_isstring would also accept number keys.
    if (lua_type(L, -1) == LUA_TSTRING) {
      ++shape.stringKeys;
    } else if (lua_type(L, -1) == LUA_TNUMBER) {
      double key = lua_tonumber(L, -1);
      // With length 3, the keys 1 and 3 are positions, while 0, 2.5 and 7 count as other keys.
      if (key < 1 || key > length || std::floor(key) != key) ++shape.otherKeys;
    } else {
      ++shape.otherKeys;
    }
  }
  return shape;
}

Value ReadList(lua_State* L, int index, int length, int depth) {
  engine::ValueList list;
  list.reserve(static_cast<std::size_t>(length));
  for (int i = 1; i <= length; ++i) {
    // Each item is pushed here and popped by ReadTop, so the stack does not grow with the length
    // of the list.
    lua_rawgeti(L, index, i);
    list.push_back(ReadTop(L, depth + 1));
  }
  return list;
}

Value ReadMap(lua_State* L, int index, int depth) {
  engine::ValueMap map;
  StackGuard guard(L);
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    std::size_t n = 0;
    // ReadTable has already made sure that all keys are strings. On a number key lua_tolstring
    // would change the key in place and upset lua_next.
    const char* key = lua_tolstring(L, -2, &n);
    // ReadTop removes the value and leaves the key, which keeps the `key` pointer valid and is
    // what the next lua_next continues from.
    map.emplace(std::string(key, n), ReadTop(L, depth + 1));
  }
  return map;
}

// Lists are the tables keyed 1..n, maps the tables keyed by strings; a table mixing the two (or
// keyed by anything else) has no native shape and is refused rather than half copied.
Value ReadTable(lua_State* L, int index, int depth) {
  const BindingContext* context = BindingContext::From(L);
  int meta = ValueMetaOf(L, index, context);
  // Has to come before the shape test, because a vector's string keys would otherwise make it a
  // map. It also precedes the depth test, so a value type is still read at the depth limit.
  if (meta >= 0) return ReadValueType(L, index, meta);
  if (depth >= kMaxDepth) throw engine::ArgumentError("table nested too deeply to pass to native code");
  int length = static_cast<int>(lua_objlen(L, index));
  // {1, 2, x = 3} has length 2, one string key and three entries, so it passes neither test below.
  // An empty table has no keys at all and becomes an empty list.
  TableShape shape = ShapeOf(L, index, length);
  if (shape.otherKeys == 0 && shape.stringKeys == 0) return ReadList(L, index, length, depth);  // holes read as nil
  if (shape.otherKeys == 0 && shape.stringKeys == shape.entries) return ReadMap(L, index, depth);
  throw engine::ArgumentError(
      "a table mixing list items (1..n) with other keys cannot be passed to native code; use either "
      "string keys (a map) or positions 1..n (a list)");
}

// An object crosses as its id, with no test here that it is still alive; instances and callables
// cross as their stored references.
Value ReadUserdata(lua_State* L, int index) {
  if (auto* h = ToObjectHandle(L, index)) return engine::ObjectRef{h->id};
  if (auto* h = ToInstanceHandle(L, index)) return h->ref;
  // The size is compared first so that the magic is not read beyond the end of a smaller userdata.
  if (lua_objlen(L, index) >= sizeof(CallableHandle)) {
    auto* h = static_cast<CallableHandle*>(lua_touserdata(L, index));
    if (h->magic == kCallableMagic) return h->fn;
  }
  throw engine::ArgumentError("a foreign userdata cannot be passed to native code");
}

Value ReadAt(lua_State* L, int index, int depth) {
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
    case LUA_TLIGHTUSERDATA:
      return {};  // cjson.null reads as nil
    case LUA_TBOOLEAN:
      return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER: {
      double d = lua_tonumber(L, index);
      // Lua has just one number type here, so whole values below 2^53 in magnitude become
      // integers: 3.0 gives Int 3 and 2.5 stays a double. Infinity fails the range test and NaN
      // fails the equality, so both stay doubles.
      if (std::floor(d) == d && std::fabs(d) < 9007199254740992.0) return static_cast<std::int64_t>(d);
      return d;
    }
    case LUA_TSTRING: {
      std::size_t n = 0;
      const char* s = lua_tolstring(L, index, &n);
      // Built from pointer and length, so zero bytes inside the string are kept.
      return std::string(s, n);
    }
    case LUA_TTABLE:
      return ReadTable(L, index, depth);
    case LUA_TFUNCTION: {
      BindingContext* context = BindingContext::From(L);
      if (!context) throw engine::ArgumentError("no binding context");
      // The token records which state the function belongs to. PushCallable compares it to hand
      // the original function back instead of a wrapper.
      return std::shared_ptr<engine::Callable>(
          std::make_shared<LuaFunction>(context->token, LuaRef::Take(L, index)));
    }
    case LUA_TUSERDATA:
      return ReadUserdata(L, index);
    default:
      throw engine::ArgumentError(std::string("a ") + luaL_typename(L, index) +
                                  " cannot be passed to native code");
  }
}

int CallCallable(lua_State* L);

// Keeps the C++ objects and exceptions of a call in a frame of their own. Returns the number of
// results pushed, or -1 with `error` set; CallCallable raises the Lua error after this frame, with
// its vectors, is gone.
int CallableBody(lua_State* L, ErrorBuffer& error) {
  try {
    auto* h = static_cast<CallableHandle*>(lua_touserdata(L, 1));
    std::vector<Value> args;
    // Slot 1 is the callable itself, as __call passes it, so the script's arguments start at 2.
    for (int i = 2; i <= lua_gettop(L); ++i) args.push_back(ReadValue(L, i));
    std::vector<Value> results = h->fn->Call(args);
    for (auto& r : results) PushValue(L, r);
    return static_cast<int>(results.size());
  } catch (const std::exception& e) {
    error.Set(e.what());
    return -1;
  }
}

int CallCallable(lua_State* L) {
  ErrorBuffer error;
  int n = CallableBody(L, error);
  return n >= 0 ? n : RaiseError(L, error);
}

// The __gc of callable handles. Lua frees the raw memory but knows nothing of the shared_ptr in
// it, so that is destroyed by hand. Clearing the magic makes a second run do nothing and makes
// ReadUserdata refuse the handle.
int CollectCallable(lua_State* L) {
  auto* h = static_cast<CallableHandle*>(lua_touserdata(L, 1));
  if (h && h->magic == kCallableMagic) {
    h->fn.~shared_ptr();
    h->magic = 0;
  }
  return 0;
}

}  // namespace

// Returns null for a null `info` and for a class that was not bound. The result belongs to the
// context.
const BoundClass* BindingContext::Find(const engine::ClassInfo* info) const {
  if (!info) return nullptr;
  auto it = classes.find(info->type);
  return it == classes.end() ? nullptr : it->second.get();
}

const BoundClass* BindingContext::ClassOf(const engine::Object* object) const {
  return registry ? Find(registry->ClassOf(object)) : nullptr;
}

// Gives null when nothing was installed, since lua_touserdata returns null for nil. The stack
// height is unchanged.
BindingContext* BindingContext::From(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kContextKey);
  auto* context = static_cast<BindingContext*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return context;
}

// Stores a bare pointer that Lua does not own, so the context has to outlive its use by the state.
// Also creates the caches and metatables whose references the push functions read.
void BindingContext::Install(lua_State* L, BindingContext* context) {
  lua_pushlightuserdata(L, context);
  lua_setfield(L, LUA_REGISTRYINDEX, kContextKey);
  // With mode "v" the cache does not keep its handles alive: once scripts drop a handle it can be
  // collected, and a later push makes a new one.
  auto weakTable = [L](const char* mode) {
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, mode);
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    return luaL_ref(L, LUA_REGISTRYINDEX);
  };
  context->objectCacheRef = weakTable("v");
  context->instanceCacheRef = weakTable("v");
  lua_createtable(L, 0, 2);
  lua_pushcfunction(L, &CallCallable);
  lua_setfield(L, -2, "__call");
  lua_pushcfunction(L, &CollectCallable);
  lua_setfield(L, -2, "__gc");
  context->callableMetaRef = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto& ref : context->valueMetaRef) {
    lua_newtable(L);
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
  }
}

// Null for anything but an object handle. The object itself may already be destroyed, so callers
// resolve the id before using it. The pointer is into Lua's memory and holds while the userdata is
// reachable.
ObjectHandle* ToObjectHandle(lua_State* L, int index) {
  // Only userdata give a pointer, and a light one has no length: two calls where a type test
  // would make three, on every handle that crosses.
  auto* h = static_cast<ObjectHandle*>(lua_touserdata(L, index));
  if (!h || lua_objlen(L, index) < sizeof(ObjectHandle)) return nullptr;
  return h->magic == kObjectMagic ? h : nullptr;
}

InstanceHandle* ToInstanceHandle(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(InstanceHandle)) return nullptr;
  auto* h = static_cast<InstanceHandle*>(lua_touserdata(L, index));
  return h->magic == kInstanceMagic ? h : nullptr;
}

bool IsNull(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return true;
  // Resolved anew on each test, so a handle turns null as soon as its id no longer resolves.
  if (auto* h = ToObjectHandle(L, index)) return engine::Object::Resolve(h->id) == nullptr;
  if (auto* h = ToInstanceHandle(L, index)) return h->ref.pointer == nullptr;
  return false;
}

const char* LuaTypeName(lua_State* L, int index) {
  if (auto* h = ToObjectHandle(L, index)) return h->cls ? h->cls->name() : "object";
  if (auto* h = ToInstanceHandle(L, index)) return h->cls ? h->cls->name() : "instance";
  if (lua_istable(L, index))
    if (int meta = ValueMetaOf(L, index, BindingContext::From(L)); meta >= 0) return kValueMetaNames[meta];
  return luaL_typename(L, index);
}

void* CheckSelf(lua_State* L, int index, const BoundClass* cls, const char* member, ErrorBuffer& error) {
  if (auto* h = ToObjectHandle(L, index)) {
    engine::Object* o = engine::Object::Resolve(h->id);
    if (!o) {
      error.Format("%s.%s: the %s has been destroyed (test with Engine.IsNull)", cls->name(), member,
                   h->cls->name());
      return nullptr;
    }
    // Subclasses of `cls` pass too. The pointer leaves as an engine::Object* turned into void*, so
    // it must be cast back to that type first.
    if (h->cls->IsA(cls)) return o;
  } else if (auto* h = ToInstanceHandle(L, index)) {
    if (h->cls->IsA(cls) && h->ref.pointer) return h->ref.pointer.get();
  }
  error.Format("%s.%s: expected a %s as self, got %s (call it with ':')", cls->name(), member, cls->name(),
               LuaTypeName(L, index));
  return nullptr;
}

// Reads the magic without a length test, so the magic must stay the first field of both handle
// types. Any mismatch is handed to CheckSelf, which repeats the checks in full and writes the
// message.
void* CheckOwnSelf(lua_State* L, int index, const BoundClass* cls, const char* member, ErrorBuffer& error) {
  auto* magic = static_cast<const std::uint32_t*>(lua_touserdata(L, index));
  if (magic && *magic == kObjectMagic) {
    auto* h = reinterpret_cast<const ObjectHandle*>(magic);
    engine::Object* o = engine::Object::Resolve(h->id);
    if (o && h->cls->IsA(cls)) return o;
  } else if (magic && *magic == kInstanceMagic) {
    auto* h = reinterpret_cast<const InstanceHandle*>(magic);
    if (h->ref.pointer && h->cls->IsA(cls)) return h->ref.pointer.get();
  }
  return CheckSelf(L, index, cls, member, error);
}

Value ReadValue(lua_State* L, int index) {
  // With 5 slots in use, -1 becomes 5. Nested reads push values, which would shift a relative
  // index; pseudo-indices are left as they are.
  if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
  return ReadAt(L, index, 0);
}

void PushObject(lua_State* L, engine::ObjectId id) {
  engine::Object* object = engine::Object::Resolve(id);
  BindingContext* context = BindingContext::From(L);
  if (!object || !context) {
    lua_pushnil(L);
    return;
  }
  // A live object's handle is cached with its class, so the class lookup is only for a first push.
  lua_rawgeti(L, LUA_REGISTRYINDEX, context->objectCacheRef);
  lua_pushnumber(L, ObjectKey(id));
  lua_rawget(L, -2);
  // The id is compared as well as the key, because a key may find the handle of another object.
  if (auto* cached = static_cast<ObjectHandle*>(lua_touserdata(L, -1)); cached && cached->id == id) {
    lua_remove(L, -2);
    return;
  }
  // Drops the failed lookup and the cache table, as PushBoundObject fetches the table itself.
  lua_pop(L, 2);
  PushBoundObject(L, *context, id, context->ClassOf(object));
}

void PushBoundObject(lua_State* L, const BindingContext& context, engine::ObjectId id,
                     const BoundClass* cls) {
  if (!cls) {
    lua_pushnil(L);
    return;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, context.objectCacheRef);
  lua_pushnumber(L, ObjectKey(id));
  lua_rawget(L, -2);
  // The cache holds only our handles, so nil or a handle: no type checks needed.
  if (auto* cached = static_cast<ObjectHandle*>(lua_touserdata(L, -1)); cached && cached->id == id) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  auto* h = static_cast<ObjectHandle*>(lua_newuserdata(L, sizeof(ObjectHandle)));
  *h = ObjectHandle{kObjectMagic, id, cls};
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
  lua_setmetatable(L, -2);
  // The stack holds cache, handle; key and a second handle go on top, which puts the cache at -4.
  // The rawset takes those two off and the remove drops the cache, leaving the handle alone.
  lua_pushnumber(L, ObjectKey(id));
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

void PushInstance(lua_State* L, const engine::AssetRef& ref) {
  BindingContext* context = BindingContext::From(L);
  // A table of this state held natively (a required module) goes back as the table itself.
  if (auto table = ref.as<LuaTable>(); table && context && table->token() == context->token) {
    if (!table->Push(L)) lua_pushnil(L);
    return;
  }
  const BoundClass* cls = context && context->registry ? context->Find(context->registry->Find(ref.type)) : nullptr;
  if (!ref.pointer || !cls) {
    lua_pushnil(L);
    return;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, context->instanceCacheRef);
  // Keyed by address. The cached handle holds a reference to its instance, so finding it again
  // gives scripts the same userdata for the same instance.
  lua_pushlightuserdata(L, ref.pointer.get());
  lua_rawget(L, -2);
  if (auto* cached = ToInstanceHandle(L, -1); cached && cached->ref.pointer == ref.pointer) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  void* memory = lua_newuserdata(L, sizeof(InstanceHandle));
  // Built in place because the handle contains a reference that must be constructed, not assigned
  // over raw memory.
  new (memory) InstanceHandle{kInstanceMagic, cls, ref};
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
  lua_setmetatable(L, -2);
  lua_pushlightuserdata(L, ref.pointer.get());
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

void PushCallable(lua_State* L, const std::shared_ptr<engine::Callable>& fn) {
  if (!fn) {
    lua_pushnil(L);
    return;
  }
  BindingContext* context = BindingContext::From(L);
  // A function of this same state goes back as itself. One from another state is wrapped like any
  // native callable.
  if (auto* own = dynamic_cast<LuaFunction*>(fn.get()); own && context && own->token() == context->token) {
    own->Push(L);
    return;
  }
  void* memory = lua_newuserdata(L, sizeof(CallableHandle));
  new (memory) CallableHandle{kCallableMagic, fn};
  if (context) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, context->callableMetaRef);
    lua_setmetatable(L, -2);
  }
}

// The list and map cases count on the nested push adding one value, as -2 and -3 reach the table
// from there.
void PushValue(lua_State* L, const Value& v) {
  switch (v.kind()) {
    case ValueKind::Nil:
      lua_pushnil(L);
      break;
    case ValueKind::Bool:
      lua_pushboolean(L, *v.get<bool>());
      break;
    case ValueKind::Int:
      // Exact up to 2^53 in magnitude; 9007199254740993 arrives as 9007199254740992.
      lua_pushnumber(L, static_cast<double>(*v.get<std::int64_t>()));
      break;
    case ValueKind::Number:
      lua_pushnumber(L, *v.get<double>());
      break;
    case ValueKind::String: {
      const std::string& s = *v.get<std::string>();
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case ValueKind::Vector2: {
      auto& x = *v.get<engine::Vector2>();
      PushValueTable(L, kVector2, {{"x", x.x}, {"y", x.y}});
      break;
    }
    case ValueKind::Vector3: {
      auto& x = *v.get<engine::Vector3>();
      PushValueTable(L, kVector3, {{"x", x.x}, {"y", x.y}, {"z", x.z}});
      break;
    }
    case ValueKind::Vector4: {
      auto& x = *v.get<engine::Vector4>();
      PushValueTable(L, kVector4, {{"x", x.x}, {"y", x.y}, {"z", x.z}, {"w", x.w}});
      break;
    }
    case ValueKind::Quaternion: {
      auto& x = *v.get<engine::Quaternion>();
      PushValueTable(L, kQuaternion, {{"x", x.x}, {"y", x.y}, {"z", x.z}, {"w", x.w}});
      break;
    }
    case ValueKind::Color: {
      auto& x = *v.get<engine::Color>();
      PushValueTable(L, kColor, {{"r", x.r}, {"g", x.g}, {"b", x.b}, {"a", x.a}});
      break;
    }
    case ValueKind::Rect: {
      auto& x = *v.get<engine::Rect>();
      PushValueTable(L, kRect, {{"x", x.x}, {"y", x.y}, {"width", x.width}, {"height", x.height}});
      break;
    }
    case ValueKind::Object:
      PushObject(L, v.get<engine::ObjectRef>()->id);
      break;
    case ValueKind::Asset:
      PushInstance(L, *v.get<engine::AssetRef>());
      break;
    case ValueKind::List: {
      const auto& list = v.asList();
      lua_createtable(L, static_cast<int>(list.size()), 0);
      for (std::size_t i = 0; i < list.size(); ++i) {
        PushValue(L, list[i]);
        // Native element 0 goes to position 1. A nil element leaves a hole in the table.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
      }
      break;
    }
    case ValueKind::Function:
      PushCallable(L, v.asFunction());
      break;
    case ValueKind::Map: {
      const auto& map = v.asMap();
      lua_createtable(L, 0, static_cast<int>(map.size()));
      for (const auto& [key, value] : map) {
        lua_pushlstring(L, key.data(), key.size());
        PushValue(L, value);
        // Storing nil adds no entry, so a map key with a nil value is absent on the Lua side.
        lua_rawset(L, -3);
      }
      break;
    }
  }
}

}  // namespace luabind
