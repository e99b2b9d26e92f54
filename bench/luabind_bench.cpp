// Real registered members called from Lua loops, against hand-written lua_CFunctions doing the same
// work in the common idiom: a methods table as __index for methods, a C __index over a getter
// table for properties, a handle holding the object's id that is resolved and checked for
// liveness on every call, one cached userdata per object. JIT on and off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "luabind/LuaHeaders.h"
#include "luabind/LuaState.h"
#include "resources/Util.h"
#include "config/AppConst.h"

namespace {

// ---- The hand-written side ----

struct HandHandle {
  // The tag HandSelf compares before it uses the id, since a userdata reaching a method from Lua
  // need not be one of these handles.
  std::uint32_t magic;
  // An id, not a pointer, so a handle that outlives its object resolves to null instead of
  // dangling.
  engine::ObjectId id;
};
constexpr std::uint32_t kHandMagic = 0x48414e44;

// Two metatables exist for each class: the plain name answers method calls through an __index
// table, the .props name goes through the C functions HandIndex and HandNewIndex.
constexpr const char* kHandObject = "Hand.SceneObject";
constexpr const char* kHandObjectProps = "Hand.SceneObject.props";
constexpr const char* kHandTransform = "Hand.Transform";
constexpr const char* kHandTransformProps = "Hand.Transform.props";
// Registry references, as the binder keeps them.
int handVectorMetaRef = LUA_NOREF;
// Both references are slots in the registry of one Lua state. Each Fixture overwrites them for its
// own state, so only the newest Fixture may be used with the hand-written functions.
int handCacheRef = LUA_NOREF;

// The binder's check: one of our handles, then the id resolved to a live object.
template <class T>
T* HandSelf(lua_State* L) {
  auto* h = static_cast<HandHandle*>(lua_touserdata(L, 1));
  // The order matters: lua_touserdata gives null for other types, so h is read only after the type
  // and size have passed. Light userdata also yields a pointer and is turned away by the type
  // test. luaL_typerror does not return.
  if (lua_type(L, 1) != LUA_TUSERDATA || lua_objlen(L, 1) < sizeof(HandHandle) || h->magic != kHandMagic)
    luaL_typerror(L, 1, "object");
  engine::Object* o = engine::Object::Resolve(h->id);
  if (!o) luaL_error(L, "the object has been destroyed");
  return static_cast<T*>(o);
}

// Leaves exactly one value on the stack, the userdata for o. A hit returns the cached userdata
// whatever meta says, so the metatable is settled by the first push of an object.
void HandPush(lua_State* L, engine::Object* o, const char* meta) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, handCacheRef);
  // Packs index and generation into one number: index 5 with generation 2 gives 5 + 2 * 4294967296
  // = 8589934597. An index reused with a new generation therefore gets a different key and misses
  // the old handle.
  lua_pushnumber(L, static_cast<double>(o->id().index) + o->id().generation * 4294967296.0);
  lua_rawget(L, -2);
  if (lua_isuserdata(L, -1)) {
    lua_remove(L, -2);
    return;
  }
  // Drops the nil of the miss but keeps the cache table, which the store below needs under the new
  // userdata.
  lua_pop(L, 1);
  *static_cast<HandHandle*>(lua_newuserdata(L, sizeof(HandHandle))) = {kHandMagic, o->id()};
  luaL_getmetatable(L, meta);
  lua_setmetatable(L, -2);
  lua_pushnumber(L, static_cast<double>(o->id().index) + o->id().generation * 4294967296.0);
  lua_pushvalue(L, -2);
  // The stack is now cache, userdata, key, userdata, so -4 is the cache. The store pops the top
  // two, and removing -2 then leaves the userdata alone.
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

void HandPushVector3(lua_State* L, const engine::Vector3& v) {
  // Reserves three hash slots up front, so filling x, y and z does not rehash the table.
  lua_createtable(L, 0, 3);
  lua_pushnumber(L, v.x);
  lua_setfield(L, -2, "x");
  lua_pushnumber(L, v.y);
  lua_setfield(L, -2, "y");
  lua_pushnumber(L, v.z);
  lua_setfield(L, -2, "z");
  lua_rawgeti(L, LUA_REGISTRYINDEX, handVectorMetaRef);
  lua_setmetatable(L, -2);
}

// index must be an absolute stack position, because the pushes below would shift what a negative
// one refers to.
engine::Vector3 HandCheckVector3(lua_State* L, int index) {
  luaL_checktype(L, index, LUA_TTABLE);
  if (!lua_getmetatable(L, index)) luaL_argerror(L, index, "Vector3 expected");
  lua_rawgeti(L, LUA_REGISTRYINDEX, handVectorMetaRef);
  // Compares by identity with the one shared metatable, so a plain table with x, y and z fields is
  // refused. Both metatables are popped only on success; luaL_argerror leaves the function.
  if (!lua_rawequal(L, -1, -2)) luaL_argerror(L, index, "Vector3 expected");
  lua_pop(L, 2);
  engine::Vector3 v;
  lua_getfield(L, index, "x");
  // A field that does not convert to a number reads as 0, as lua_tonumber reports no error.
  v.x = static_cast<float>(lua_tonumber(L, -1));
  lua_getfield(L, index, "y");
  v.y = static_cast<float>(lua_tonumber(L, -1));
  lua_getfield(L, index, "z");
  v.z = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 3);
  return v;
}

int HandIsMobile(lua_State* L) {
  lua_pushboolean(L, sprout::Util::IsMobile());
  return 1;
}
// The binder's integer rule: a number the parameter cannot hold is an error, not a cast.
int HandCheckInt(lua_State* L, int index) {
  double d = luaL_checknumber(L, index);
  // The test is written as a negation so that NaN, for which both comparisons are false, also
  // raises the error. A fraction passes and is truncated by the cast: 3.9 becomes 3.
  if (!(d >= -2147483648.0 && d < 2147483648.0)) luaL_argerror(L, index, "out of range for int32");
  return static_cast<int>(d);
}

int HandRandomInt(lua_State* L) {
  int a = HandCheckInt(L, 1);
  int b = HandCheckInt(L, 2);
  lua_pushnumber(L, sprout::Util::RandomInt(a, b));
  return 1;
}
int HandMd5(lua_State* L) {
  std::size_t n = 0;
  // The length is carried along with the pointer, so a string with embedded zero bytes is hashed
  // whole.
  const char* s = luaL_checklstring(L, 1, &n);
  std::string out = sprout::Util::md5(std::string(s, n));
  lua_pushlstring(L, out.data(), out.size());
  return 1;
}
int HandIs64bit(lua_State* L) {
  lua_pushboolean(L, sprout::AppConst::Is64bit());
  return 1;
}
int HandWrapVersion(lua_State* L) {
  lua_pushnumber(L, sprout::AppConst::wrapVersion());
  return 1;
}
int HandGetName(lua_State* L) {
  const std::string& name = HandSelf<engine::SceneObject>(L)->name();
  lua_pushlstring(L, name.data(), name.size());
  return 1;
}
int HandGetTransform(lua_State* L) {
  // Goes through the cache, so repeated calls give Lua the same userdata for as long as it is
  // still referenced somewhere.
  HandPush(L, HandSelf<engine::SceneObject>(L)->transform(), kHandTransform);
  return 1;
}
int HandSetActive(lua_State* L) {
  auto* o = HandSelf<engine::SceneObject>(L);
  // lua_toboolean accepts any value, so without this check a number or a missing argument would
  // silently count as true or false.
  luaL_checktype(L, 2, LUA_TBOOLEAN);
  o->SetActive(lua_toboolean(L, 2) != 0);
  return 0;
}
int HandActiveSelf(lua_State* L) {
  lua_pushboolean(L, HandSelf<engine::SceneObject>(L)->activeSelf());
  return 1;
}
int HandGetSiblingIndex(lua_State* L) {
  lua_pushnumber(L, HandSelf<engine::Transform>(L)->GetSiblingIndex());
  return 1;
}
int HandLocalPosition(lua_State* L) {
  HandPushVector3(L, HandSelf<engine::Transform>(L)->localPosition);
  return 1;
}
int HandSetLocalPosition(lua_State* L) {
  // The value is at index 3 because this runs from HandNewIndex, which leaves the __newindex
  // arguments in place: object, key, value.
  HandSelf<engine::Transform>(L)->localPosition = HandCheckVector3(L, 3);
  return 0;
}
int HandChildCount(lua_State* L) {
  lua_pushnumber(L, HandSelf<engine::Transform>(L)->childCount());
  return 1;
}

// __index over upvalue 1 (getters: light userdata of lua_CFunction) then upvalue 2 (methods).
int HandIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  // A raw lookup, so only names registered in the getter table match. Getters are tried before
  // methods and win if a name is in both.
  lua_rawget(L, lua_upvalueindex(1));
  if (lua_islightuserdata(L, -1)) {
    auto getter = reinterpret_cast<lua_CFunction>(lua_touserdata(L, -1));
    // Restores the stack to object and key, so the getter finds its object at index 1 just as a
    // method would. The getter is called as a plain C function, without another Lua call.
    lua_pop(L, 1);
    return getter(L);
  }
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(2));
  if (lua_isnil(L, -1)) return luaL_error(L, "no member '%s'", lua_tostring(L, 2));
  // Returns the method itself, not its result; o:GetSiblingIndex() fetches the function here and
  // Lua then calls it.
  return 1;
}
int HandNewIndex(lua_State* L) {
  // Works like HandIndex with the setter table as the only upvalue, so assigning to a name that
  // has just a getter, such as childCount, raises the error.
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (!lua_islightuserdata(L, -1)) return luaL_error(L, "no writable member '%s'", lua_tostring(L, 2));
  auto setter = reinterpret_cast<lua_CFunction>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return setter(L);
}

using Members = std::initializer_list<std::pair<const char*, lua_CFunction>>;

// Leaves the new table on the stack for the caller to store. Light entries mark accessors that
// HandIndex and HandNewIndex call themselves; the others are ordinary functions Lua can call.
void PushFunctions(lua_State* L, Members members, bool asLight) {
  lua_newtable(L);
  for (auto& [name, fn] : members) {
    if (asLight)
      lua_pushlightuserdata(L, reinterpret_cast<void*>(fn));
    else
      lua_pushcfunction(L, fn);
    lua_setfield(L, -2, name);
  }
}

// A metatable whose __index is the methods table.
void HandMethodClass(lua_State* L, const char* meta, Members methods) {
  luaL_newmetatable(L, meta);
  PushFunctions(L, methods, false);
  lua_setfield(L, -2, "__index");
  // The metatable stays in the registry under its name, where luaL_getmetatable finds it later.
  lua_pop(L, 1);
}

// A metatable with C __index / __newindex over getter and setter tables, methods behind them.
void HandPropertyClass(lua_State* L, const char* meta, Members getters, Members setters, Members methods) {
  luaL_newmetatable(L, meta);
  PushFunctions(L, getters, true);
  PushFunctions(L, methods, false);
  // The push order sets the upvalue numbers: getters become 1 and methods 2, as HandIndex expects.
  // The closure takes both tables off the stack, leaving the metatable at -2 for the setfield.
  lua_pushcclosure(L, &HandIndex, 2);
  lua_setfield(L, -2, "__index");
  PushFunctions(L, setters, true);
  lua_pushcclosure(L, &HandNewIndex, 1);
  lua_setfield(L, -2, "__newindex");
  lua_pop(L, 1);
}

// ---- Fixture ----

struct Fixture {
  Fixture() {
    // Comes before BindAll, which is handed the global registry further down.
    app::RegisterAllTypes();
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
    object = engine::SceneObject::Create("bench-object");
    engine::SceneObject::Create("sibling")->transform()->SetParent(object->transform(), true);
    engine::SceneObject::Create("child")->transform()->SetParent(object->transform(), true);
    lua = std::make_unique<luabind::LuaState>();
    lua->BindAll(engine::Registry::Global());
    lua->Start();
    // The script on the next line reads go, so the global has to be set first. go, tr and v are
    // then what the bound side and the write case work on.
    lua->SetGlobal("go", engine::ObjectRef{object->id()});
    lua->DoString("tr = go:GetTransform() v = Engine.Vector3.New(1, 2, 3)");
    lua_State* L = lua->L();
    lua_getglobal(L, "v");
    lua_getmetatable(L, -1);  // the value metatable is shared by both sides
    handVectorMetaRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    // The cache has weak values, so it does not keep a userdata alive by itself. The globals hgo
    // and htr set below do, which means the GetTransform case keeps hitting the cache instead of
    // allocating.
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    handCacheRef = luaL_ref(L, LUA_REGISTRYINDEX);

    Members objectMethods = {
        {"GetName", &HandGetName}, {"GetTransform", &HandGetTransform}, {"SetActive", &HandSetActive}};
    HandMethodClass(L, kHandObject, objectMethods);
    HandPropertyClass(L, kHandObjectProps, {{"activeSelf", &HandActiveSelf}}, {}, objectMethods);
    Members transformMethods = {{"GetSiblingIndex", &HandGetSiblingIndex}};
    HandMethodClass(L, kHandTransform, transformMethods);
    HandPropertyClass(L, kHandTransformProps,
                      {{"localPosition", &HandLocalPosition}, {"childCount", &HandChildCount}},
                      {{"localPosition", &HandSetLocalPosition}}, transformMethods);
    PushFunctions(L, {{"IsMobile", &HandIsMobile}, {"RandomInt", &HandRandomInt}, {"md5", &HandMd5}}, false);
    lua_setglobal(L, "HandUtil");
    PushFunctions(L, {{"Is64bit", &HandIs64bit}}, false);
    // Is64bit sits in the table itself and is found directly. This second table is its metatable,
    // so only missing names such as wrapVersion reach HandIndex; its methods table is empty.
    lua_newtable(L);
    PushFunctions(L, {{"wrapVersion", &HandWrapVersion}}, true);
    lua_newtable(L);
    lua_pushcclosure(L, &HandIndex, 2);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "HandAppConst");
    HandPush(L, object, kHandObject);
    lua_setglobal(L, "hgo");
    HandPush(L, object->transform(), kHandTransform);
    lua_setglobal(L, "htr");
    // Property flavours of the same objects, outside the cache.
    *static_cast<HandHandle*>(lua_newuserdata(L, sizeof(HandHandle))) = {kHandMagic, object->id()};
    luaL_getmetatable(L, kHandObjectProps);
    lua_setmetatable(L, -2);
    lua_setglobal(L, "hgoP");
    *static_cast<HandHandle*>(lua_newuserdata(L, sizeof(HandHandle))) = {kHandMagic,
                                                                         object->transform()->id()};
    luaL_getmetatable(L, kHandTransformProps);
    lua_setmetatable(L, -2);
    lua_setglobal(L, "htrP");
  }
  void jit(bool on) {
    // Index 0 with the engine mode switches the JIT for the whole Lua state, not for one function.
    luaJIT_setmode(lua->L(), 0, LUAJIT_MODE_ENGINE | (on ? LUAJIT_MODE_ON : LUAJIT_MODE_OFF));
  }
  // Members are destroyed in reverse order, so the Lua state closes while the engine still exists.
  std::unique_ptr<engine::Engine> engine;
  engine::SceneObject* object = nullptr;
  std::unique_ptr<luabind::LuaState> lua;
};

struct Case {
  const char* name;
  const char* body;  // reads `o` (the object or class table), `i` and `v`; may assign `s`
  // Both targets are Lua expressions pasted into an assignment by Run, so a dotted path works as
  // well as a global name.
  const char* bound;
  const char* hand;
};

// Two numbers in, a static method, a string result, handles in and out, value types both ways,
// from the runtime (Engine.*, Util) and the host (AppConst).
const Case kCases[] = {
    {"UtilIsMobile", "s = o.IsMobile()", "Scriptory.Pimo.Util", "HandUtil"},
    {"UtilRandomInt", "s = o.RandomInt(1, 1000)", "Scriptory.Pimo.Util", "HandUtil"},
    {"UtilMd5", "s = o.md5('abc')", "Scriptory.Pimo.Util", "HandUtil"},
    {"AppConstIs64bit", "s = o.Is64bit()", "AppConst", "HandAppConst"},
    {"AppConstWrapVersion", "s = o.wrapVersion", "AppConst", "HandAppConst"},
    {"GoGetName", "s = o:GetName()", "go", "hgo"},
    {"GoGetTransform", "s = o:GetTransform()", "go", "hgo"},
    {"GoSetActive", "o:SetActive(true)", "go", "hgo"},
    {"GoActiveSelf", "s = o.activeSelf", "go", "hgoP"},
    {"TrGetSiblingIndex", "s = o:GetSiblingIndex()", "tr", "htr"},
    {"TrChildCount", "s = o.childCount", "tr", "htrP"},
    {"TrLocalPositionRead", "s = o.localPosition", "tr", "htrP"},
    {"TrLocalPositionWrite", "o.localPosition = v", "tr", "htrP"},
};

// Loop turns per timed call, so that the two clock reads and the entry into Lua are spread over
// 1000 member calls.
constexpr int kInner = 1000;

// Both sides in one benchmark, alternating each iteration, so that the ratio holds up on a busy
// machine; the reported time is the bound side's.
void Run(benchmark::State& state, const Case& c, bool jit) {
  // Every run builds its own engine and Lua state outside the timed loop, so no compiled traces
  // carry over from another case.
  Fixture f;
  f.jit(jit);
  // For GoGetName this yields: function Loop(o, n) local s for i = 1, n do s = o:GetName() end
  // return s end. The body is compiled into the loop, with no extra call around it.
  f.lua->DoString(std::string("function Loop(o, n) local s for i = 1, n do ") + c.body + " end return s end");
  f.lua->DoString(std::string("HandTarget, BoundTarget = ") + c.hand + ", " + c.bound);
  lua_State* L = f.lua->L();
  auto loop = [L](const char* target) {
    auto start = std::chrono::steady_clock::now();
    lua_getglobal(L, "Loop");
    lua_getglobal(L, target);
    lua_pushnumber(L, kInner);
    // An unprotected call, so a body in kCases must not raise an error for either target.
    lua_call(L, 2, 0);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  };
  double hand = 0, bound = 0;
  for (auto _ : state) {
    hand += loop("HandTarget");
    bound += loop("BoundTarget");
  }
  // Calls per side, not for both together: 500 iterations give 500,000, and each sum is divided by
  // that to get nanoseconds per call.
  double calls = static_cast<double>(state.iterations()) * kInner;
  state.counters["hand_ns"] = hand / calls;
  state.counters["bound_ns"] = bound / calls;
  // Above 1 the binder is slower than the hand-written code: 60 ns against 50 ns gives 1.2.
  state.counters["ratio"] = bound / hand;
}

void Register() {
  for (const Case& c : kCases)
    for (bool jit : {true, false}) {
      std::string name = std::string("BM_") + c.name + (jit ? "_Jit" : "_Interp");
      // c refers to an element of the static kCases and stays valid until the benchmarks run; jit
      // is a loop variable and has to be copied.
      benchmark::RegisterBenchmark(name.c_str(), [&c, jit](benchmark::State& s) { Run(s, c, jit); });
    }
}

}  // namespace

int main(int argc, char** argv) {
  // Benchmarks are registered at run time here, so this must precede RunSpecifiedBenchmarks.
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
