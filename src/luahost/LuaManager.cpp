/*
 * Runs the life of the Lua host. Creation claims the singleton, builds the loader and state, binds
 * the native classes, runs the start scripts and Main, and attaches the looper; after that, scene
 * loads and calls from Util are passed into Lua. Close undoes this in an order that stops the
 * users of the state before the state itself, and several methods check for a closed state because
 * the manager object can outlive it.
 */
#include "luahost/LuaManager.h"

#include "luahost/LuaComponent.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "config/AppConst.h"
#include "luabind/LuaError.h"
#include "resources/Util.h"
#include "update/ContentStore.h"

// One module, one name: `require "A.B"`, `require "A/B"` and a component's luaPath "A/B.lua" load
// "A.B" once and share its table.
constexpr const char* kRequireScript = R"lua(
local requireByName = require
function require(name)
  if type(name) == "string" then name = name:gsub("%.lua$", ""):gsub("[/\\]", ".") end
  return requireByName(name)
end
)lua";

extern "C" {
// Declared here with C linkage so that OpenCJson can call the two module openers directly.
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace sprout {

engine::PersistentSingleton<LuaManager> LuaManager::m_instance{LuaManager::kObjectName};
std::string LuaManager::s_sourceFolder;

void LuaManager::UseSourceFolder(std::string folder) { s_sourceFolder = std::move(folder); }

const std::string& LuaManager::SourceFolder() { return s_sourceFolder; }

const std::vector<std::string>& LuaManager::StartBundles() {
  static const std::vector<std::string> bundles{"lua/lua.abx",
                                                "lua/lua_math.abx",
                                                "lua/lua_system.abx",
                                                "lua/lua_system_reflection.abx",
                                                "lua/lua_engineengine.abx",
                                                "lua/lua_misc.abx",
                                                "lua/lua_cjson.abx",
                                                "lua/lua_comm.abx"};
  return bundles;
}

LuaManager* LuaManager::Instance() { return m_instance.Instance(); }

bool LuaManager::IsInited() { return m_instance.exists(); }

LuaManager* LuaManager::Existing() { return m_instance.get(); }

LuaManager::~LuaManager() { Close(); }

void LuaManager::onCreate() {
  // A manager that does not get the singleton stops here and stays without a loader or state.
  if (!m_instance.Claim(this)) return;
  _loader = std::make_unique<LuaLoader>();
  _lua = std::make_shared<luabind::LuaState>();
  _lua->SetLoader(_loader.get());
  _lua->SetBytecodeAllowed(AppConst::LuaByteMode);
  OpenCJson();
  // Empties the stack so that binding starts from index 0, whatever the setup above left there.
  lua_settop(_lua->L(), 0);
  _lua->BindAll(engine::Registry::Global());
  InitStart();
  // These callbacks capture this, so Close has to replace them before the state goes away.
  Util::SetLuaHost({.collectGarbage = [this] { LuaGC(); },
                    .callFunction = [this](const std::string& name, const engine::ValueList& args) {
                      auto results = CallFunction(name, args);
                      return results ? engine::Value(std::move(*results)) : engine::Value();
                    }});
  broadcast_ = std::make_unique<LuaBroadcast>(engine::Engine::Require().application());
  levelLoadedToken_ = engine::Engine::Require().scenes().sceneLoaded.Subscribe(
      [this](engine::Scene* scene, engine::LoadSceneMode mode) { OnLevelLoaded(scene, mode); });
}

void LuaManager::onDestroy() {
  Close();
  m_instance.Release(this);
}

// In Lua 5.1, "_LOADED" is the registry key of package.loaded, so filling it lets require "cjson"
// succeed without asking the loader for a file.
void LuaManager::OpenCJson() {
  lua_State* L = _lua->L();
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  luaopen_cjson(L);
  // The opener leaves its module on top with the loaded table just below, hence -2; setting the
  // field pops the module again.
  lua_setfield(L, -2, "cjson");
  luaopen_cjson_safe(L);
  lua_setfield(L, -2, "cjson.safe");
  lua_pop(L, 1);
}

void LuaManager::OpenLibs() {
  if (_lua && _lua->isOpen()) OpenCJson();
}

// Order matters: paths and bundles come before any script is read, the require wrapper before Main
// can load modules by differing names, and the looper last, so Main has run before it is attached.
void LuaManager::InitStart() {
  InitLuaPath();
  InitLuaBundle();
  _lua->Start();
  _lua->DoString(kRequireScript, "=require");
  _lua->DoString(kLuaComponentScript, "=LuaComponent");
  StartMain();
  StartLooper();
}

void LuaManager::InitLuaPath() {
  if (!s_sourceFolder.empty())
    _loader->UseSourceFolder(s_sourceFolder);
  else
    _loader->AddSearchPath(ContentStore::DataPath() + "lua");
}

void LuaManager::InitLuaBundle() {
  // With a source folder, no bundles are registered up front; LuaLoader adds one when a file is
  // missing from the folder.
  if (!s_sourceFolder.empty()) return;
  for (auto& bundle : StartBundles()) _loader->AddBundle(bundle);
}

// A LuaError is logged and kept in mainError_ rather than passed on, so InitStart still attaches
// the looper. A script that defines no Main is accepted.
void LuaManager::StartMain() {
  try {
    _lua->DoFile("Comm/Main.lua");
    if (auto main = _lua->GetFunction("Main")) main->Invoke({});
  } catch (const luabind::LuaError& e) {
    mainError_ = e.what();
    engine::Log::Exception(fmt::format("LuaManager>> Main failed: {}", mainError_));
  }
}

// Adds up handlers and waiting coroutines, so a single one, say 0 + 1 + 0 + 0 + 0, is enough for
// true. A closed state or a failing query counts as no work.
bool LuaManager::HasFrameWork() {
  if (!_lua || !_lua->isOpen()) return false;
  try {
    auto out = _lua->DoString(
        "return UpdateBeat:Count() + LateUpdateBeat:Count() + FixedUpdateBeat:Count() + "
        "EndOfFrameBeat:Count() + coroutine.waitingcount()",
        "=LuaManager.HasFrameWork");
    return !out.empty() && out[0].asInt() > 0;
  } catch (const luabind::LuaError& e) {
    engine::Log::Exception(fmt::format("LuaManager>> cannot tell whether the game has frame work: {}", e.what()));
    return false;
  }
}

void LuaManager::StartLooper() {
  auto* looper = sceneObject()->AddComponent<luabind::LuaLooper>();
  _loop = looper;
  looper->SetState(_lua);
}

void LuaManager::OnLevelLoaded(engine::Scene* scene, engine::LoadSceneMode mode) {
  // Additive loads are ignored; a null scene is later reported as an empty name.
  if (mode != engine::LoadSceneMode::Single || !_lua || !_lua->isOpen()) return;
  if (auto fn = _lua->GetFunction("OnLevelWasLoaded")) fn->Call({scene ? scene->name() : std::string()});
}

std::vector<engine::Value> LuaManager::DoFile(const std::string& filename) { return _lua->DoFile(filename); }

std::shared_ptr<luabind::LuaTable> LuaManager::RequireFile(const std::string& filename) {
  return _lua->Require(filename);
}

std::vector<engine::Value> LuaManager::DoLuaString(const std::string& data, const std::string& chunkName) {
  return _lua->DoString(data, chunkName);
}

std::optional<std::vector<engine::Value>> LuaManager::CallFunction(const std::string& funcName,
                                                                   const std::vector<engine::Value>& args) {
  // After Close this gives the same empty result as an unknown function.
  if (!_lua) return std::nullopt;
  return _lua->CallFunction(funcName, args);
}

void LuaManager::LuaGC() {
  if (_lua && _lua->isOpen()) lua_gc(_lua->L(), LUA_GCCOLLECT, 0);
}

void LuaManager::unsubscribe() {
  if (!levelLoadedToken_) return;
  // The engine may already be gone during teardown, so it is looked up without being required.
  // Token 0 means not subscribed.
  if (auto* engine = engine::Engine::Current()) engine->scenes().sceneLoaded.Unsubscribe(levelLoadedToken_);
  levelLoadedToken_ = 0;
}

// Reached from onDestroy, the destructor and CloseLater, so each step tolerates having been done
// before. The loader goes last because the state was given a raw pointer to it.
void LuaManager::Close() {
  unsubscribe();
  broadcast_.reset();
  if (auto* looper = _loop.get()) engine::Destroy(looper);
  _loop = nullptr;
  if (_lua) {
    Util::SetLuaHost({});
    _lua->Dispose();
    _lua.reset();
  }
  if (_loader) {
    _loader->Dispose();
    _loader.reset();
  }
}

void LuaManager::CloseLater() {
  // A handle instead of this: if the manager is destroyed before the posted task runs, get returns
  // null and nothing happens.
  engine::Handle<LuaManager> self(this);
  engine::Engine::Require().Post([self] {
    if (LuaManager* manager = self.get()) manager->Close();
  });
}

}  // namespace sprout
