// Forwarding an event to many Lua components, against the hand-written loop a binding would
// otherwise be: the instance's method fetched by registry reference and pcall'ed with the
// instance. And a two-argument messenger event from Lua, next to calling the same listeners from
// a Lua loop. And a named message to 1,000 Lua receivers, next to a Lua loop calling them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "luabind/LuaHeaders.h"
#include "tools/LuaBundleBuilder.h"
#include "luahost/LuaComponent.h"
#include "luahost/LuaManager.h"
#include "luahost/PimoMessenger.h"

namespace {

namespace fs = std::filesystem;
// The script in BM_HandWrittenRawgetiPcall repeats this number as a literal, so the two must
// change together.
constexpr int kComponents = 10000;

// A throw-away package holding the scripts, and an engine whose Lua host reads them.
struct Host {
  // The process id keeps two runs at the same time from sharing, and deleting, one folder. As a
  // member initialiser it is set before the constructor body calls write.
  fs::path root = fs::temp_directory_path() / ("sprout-luahost-bench-" + std::to_string(::getpid()));
  std::unique_ptr<engine::Engine> engine;

  Host() {
    app::RegisterAllTypes();
    write("Comm/Main.lua", "function Main() end");
    write("Game/Quiet.lua", R"(
      local C = {} C.__index = C
      function C.New() return setmetatable({}, C) end
      function C:OnApplicationFocus(focus) end
      return C)");
    // OnDrop adds to a global counter, so the receiver has a small but real effect to perform,
    // unlike the empty method in Quiet.
    write("Game/Bowl.lua", R"(
      local B = {} B.__index = B
      drops = 0
      function B.New() return setmetatable({}, B) end
      function B:OnDrop(fruit) drops = drops + 1 end
      return B)");
    for (auto* folder : {"S", "P", "cache", "data"}) fs::create_directories(root / folder);
    // Needs the scripts under src and the S folder to exist already. A failed build ends the
    // process, since no benchmark could load its scripts.
    if (!sprout::LuaBundleBuilder::Build((root / "src").string(), (root / "S/lua").string())) std::abort();
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
    engine->application().paths().Set({(root / "S").string(), (root / "P").string(), (root / "cache").string(),
                                       (root / "data").string()});
  }
  ~Host() {
    // The engine goes first, so that it shuts down while its folders are still there.
    engine.reset();
    fs::remove_all(root);
  }
  void write(const std::string& relative, const std::string& text) {
    fs::path path = root / "src" / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // bundle is built.
    std::ofstream(path) << text;
  }
  lua_State* L() { return sprout::LuaManager::Instance()->Lua()->L(); }
};

void BM_ForwardFocusToLuaComponents(benchmark::State& state) {
  Host host;
  // luaPath can only be assigned once AddComponent has returned, so awakening is held back until
  // all objects have their script path.
  host.engine->SuspendAwake();
  std::vector<engine::SceneObject*> objects;
  for (int i = 0; i < kComponents; ++i) {
    engine::SceneObject* go = engine::SceneObject::Create("C");
    go->AddComponent<sprout::LuaComponent>()->luaPath = "Game/Quiet";
    objects.push_back(go);
  }
  host.engine->ResumeAwake(objects);
  // One step before the timing starts keeps the first frame's work out of the measurement.
  host.engine->Step();
  bool focus = false;
  // Flips the value on every pass, so each call reports a change of focus: true, false, true and
  // so on.
  for (auto _ : state) host.engine->SetFocus(focus = !focus);
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_ForwardFocusToLuaComponents)->Unit(benchmark::kMillisecond);

void BM_HandWrittenRawgetiPcall(benchmark::State& state) {
  Host host;
  lua_State* L = host.L();
  sprout::LuaManager::Instance()->DoLuaString(R"(
    local C = require "Game/Quiet"
    benchInstances = {}
    for i = 1, 10000 do benchInstances[i] = C.New() end
  )");
  std::vector<int> functions, instances;
  lua_getglobal(L, "benchInstances");
  for (int i = 1; i <= kComponents; ++i) {
    lua_rawgeti(L, -1, i);
    // The instances are empty tables, so the method is found through __index. The stack is then
    // list, instance, function, and the two luaL_ref calls pop the function first and the instance
    // second.
    lua_getfield(L, -1, "OnApplicationFocus");
    functions.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    instances.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
  }
  lua_pop(L, 1);
  bool focus = false;
  for (auto _ : state) {
    focus = !focus;
    for (int i = 0; i < kComponents; ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, functions[i]);
      lua_rawgeti(L, LUA_REGISTRYINDEX, instances[i]);
      lua_pushboolean(L, focus);
      // A failed call leaves its message on the stack; popping it keeps the stack level over
      // 10,000 calls per iteration.
      if (lua_pcall(L, 2, 0, 0) != 0) lua_pop(L, 1);
    }
  }
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_HandWrittenRawgetiPcall)->Unit(benchmark::kMillisecond);

// One named message to 1,000 objects with a Lua receiver each, against a Lua loop calling the same
// methods of the same instances with the same argument (the sent object as scripts see it).
constexpr int kReceivers = 1000;

// Returns after a full step, so callers can rely on the components having been awakened;
// LuaLoopCallingTheReceivers takes their Lua tables straight away.
std::vector<engine::SceneObject*> Bowls(Host& host) {
  host.engine->SuspendAwake();
  std::vector<engine::SceneObject*> objects;
  for (int i = 0; i < kReceivers; ++i) {
    engine::SceneObject* go = engine::SceneObject::Create("Bowl");
    go->AddComponent<sprout::LuaComponent>()->luaPath = "Game/Bowl";
    objects.push_back(go);
  }
  host.engine->ResumeAwake(objects);
  host.engine->Step();
  return objects;
}

void BM_NamedMessageToLuaReceivers(benchmark::State& state) {
  Host host;
  std::vector<engine::SceneObject*> bowls = Bowls(host);
  engine::SceneObject* fruit = engine::SceneObject::Create("Apple");
  // The argument and the name are built once, so the loop measures sending and not their
  // construction.
  engine::Value arg(engine::ObjectRef{fruit->id()});
  const std::string name = "OnDrop";
  for (auto _ : state)
    for (engine::SceneObject* bowl : bowls) bowl->SendMessage(name, arg);
  state.SetItemsProcessed(state.iterations() * kReceivers);
}
BENCHMARK(BM_NamedMessageToLuaReceivers)->Unit(benchmark::kMicrosecond);

// The loop compiled by the JIT (which inlines the tiny method), and the same loop interpreted.
void LuaLoopCallingTheReceivers(benchmark::State& state, bool jit) {
  Host host;
  std::vector<engine::SceneObject*> bowls = Bowls(host);
  engine::SceneObject::Create("Apple");
  auto* m = sprout::LuaManager::Instance();
  lua_State* L = host.L();
  lua_newtable(L);
  for (int i = 0; i < kReceivers; ++i) {
    bowls[i]->GetComponent<sprout::LuaComponent>()->luaTable()->Push();
    // Lua arrays start at 1, so bowl 0 goes to slot 1, where the # and the loop in the script
    // expect it.
    lua_rawseti(L, -2, i + 1);
  }
  lua_setglobal(L, "benchBowls");
  // apple is looked up by name once and captured by benchLoop, so the search is not part of the
  // timing.
  m->DoLuaString(R"(
    local apple = Engine.SceneObject.Find("Apple")
    function benchLoop() for i = 1, #benchBowls do local b = benchBowls[i] b:OnDrop(apple) end end
  )");
  // Both functions are switched off, the loop and the method it calls. An instance's metatable is
  // the class table B, which is why OnDrop can be taken from it. This has to happen before
  // benchLoop first runs.
  if (!jit) m->DoLuaString("jit.off(benchLoop, true) jit.off(getmetatable(benchBowls[1]).OnDrop, true)");
  lua_getglobal(L, "benchLoop");
  int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    if (lua_pcall(L, 0, 0, 0) != 0) state.SkipWithError(lua_tostring(L, -1));
  }
  state.SetItemsProcessed(state.iterations() * kReceivers);
}
// BENCHMARK takes a function with the state as its only parameter, so these two wrappers fix the
// flag.
void BM_LuaLoopCallingTheReceivers(benchmark::State& state) { LuaLoopCallingTheReceivers(state, true); }
void BM_LuaLoopCallingTheReceiversInterpreted(benchmark::State& state) { LuaLoopCallingTheReceivers(state, false); }
BENCHMARK(BM_LuaLoopCallingTheReceivers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaLoopCallingTheReceiversInterpreted)->Unit(benchmark::kMicrosecond);

// Shared by the two benchmarks below so that both call the same functions. One round adds 100 * 3
// = 300 to hits.
constexpr const char* kListeners = R"(
  hits = 0
  listeners = {}
  for i = 1, 100 do listeners[i] = function(who, points) hits = hits + points end end
)";

void BM_MessengerDispatchFromLua(benchmark::State& state) {
  Host host;
  auto* m = sprout::LuaManager::Instance();
  m->DoLuaString(kListeners);
  // The type list describes the two arguments dispatched below, 'ann' and 3, in that order.
  m->DoLuaString(R"(for i = 1, 100 do PimoMessenger.AddListener("score", listeners[i], {"string", "int"}) end)");
  lua_State* L = host.L();
  m->DoLuaString("function benchDispatch() PimoMessenger.DispatchEvent('score', 'ann', 3) end");
  lua_getglobal(L, "benchDispatch");
  int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    if (lua_pcall(L, 0, 0, 0) != 0) state.SkipWithError(lua_tostring(L, -1));
  }
  // Runs while host, and with it the Lua state that owns the listeners, is still alive.
  sprout::PimoMessenger::Cleanup();
}
BENCHMARK(BM_MessengerDispatchFromLua)->Unit(benchmark::kMicrosecond);

// One iteration is a full round of 100 calls, the same as one dispatch above, so the two times
// compare directly.
void BM_LuaLoopCallingTheListeners(benchmark::State& state) {
  Host host;
  auto* m = sprout::LuaManager::Instance();
  m->DoLuaString(kListeners);
  m->DoLuaString("function benchLoop() for i = 1, #listeners do listeners[i]('ann', 3) end end");
  lua_State* L = host.L();
  lua_getglobal(L, "benchLoop");
  int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    if (lua_pcall(L, 0, 0, 0) != 0) state.SkipWithError(lua_tostring(L, -1));
  }
}
BENCHMARK(BM_LuaLoopCallingTheListeners)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
