// Forwarding an event to many Lua components, against the hand-written loop a binding would
// otherwise be: the instance's method fetched by registry reference and pcall'ed with the
// instance. And a two-argument messenger event from Lua, next to calling the same listeners from
// a Lua loop.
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
constexpr int kComponents = 10000;

// A throw-away package holding the scripts, and an engine whose Lua host reads them.
struct Host {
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
    for (auto* folder : {"S", "P", "cache", "data"}) fs::create_directories(root / folder);
    if (!sprout::LuaBundleBuilder::Build((root / "src").string(), (root / "S/lua").string())) std::abort();
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
    engine->application().paths().Set({(root / "S").string(), (root / "P").string(), (root / "cache").string(),
                                       (root / "data").string()});
  }
  ~Host() {
    engine.reset();
    fs::remove_all(root);
  }
  void write(const std::string& relative, const std::string& text) {
    fs::path path = root / "src" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  lua_State* L() { return sprout::LuaManager::Instance()->Lua()->L(); }
};

void BM_ForwardFocusToLuaComponents(benchmark::State& state) {
  Host host;
  host.engine->SuspendAwake();
  std::vector<engine::SceneObject*> objects;
  for (int i = 0; i < kComponents; ++i) {
    engine::SceneObject* go = engine::SceneObject::Create("C");
    go->AddComponent<sprout::LuaComponent>()->luaPath = "Game/Quiet";
    objects.push_back(go);
  }
  host.engine->ResumeAwake(objects);
  host.engine->Step();
  bool focus = false;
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
      if (lua_pcall(L, 2, 0, 0) != 0) lua_pop(L, 1);
    }
  }
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_HandWrittenRawgetiPcall)->Unit(benchmark::kMillisecond);

constexpr const char* kListeners = R"(
  hits = 0
  listeners = {}
  for i = 1, 100 do listeners[i] = function(who, points) hits = hits + points end end
)";

void BM_MessengerDispatchFromLua(benchmark::State& state) {
  Host host;
  auto* m = sprout::LuaManager::Instance();
  m->DoLuaString(kListeners);
  m->DoLuaString(R"(for i = 1, 100 do PimoMessenger.AddListener("score", listeners[i], {"string", "int"}) end)");
  lua_State* L = host.L();
  m->DoLuaString("function benchDispatch() PimoMessenger.DispatchEvent('score', 'ann', 3) end");
  lua_getglobal(L, "benchDispatch");
  int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    if (lua_pcall(L, 0, 0, 0) != 0) state.SkipWithError(lua_tostring(L, -1));
  }
  sprout::PimoMessenger::Cleanup();
}
BENCHMARK(BM_MessengerDispatchFromLua)->Unit(benchmark::kMicrosecond);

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
