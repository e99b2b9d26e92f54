/*
 * Loads a script when the component is created and turns the component's events into calls of
 * functions in the global table named after that script. onCreate sets `_name`, and while it is
 * empty both Call and onMessage do nothing. Call looks a function up by its path, while onMessage
 * walks the Lua stack itself and tells whether a receiver was found.
 */
#include "luahost/LuaBehaviour.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaTraceback.h"
#include "luabind/StackGuard.h"
#include "luabind/ValueMarshal.h"
#include "luahost/LuaComponent.h"
#include "luahost/LuaManager.h"

namespace sprout {

void LuaBehaviour::onCreate() {
  LuaManager* manager = LuaManager::Instance();
  if (luaPath.empty() || !manager || !manager->Lua()) return;
  // "ui/Main" gives "Main", so Awake is later looked up as "Main.Awake".
  _name = FileNameOf(luaPath);
  try {
    if (useRequireLua)
      manager->RequireFile(luaPath);
    else
      manager->DoFile(luaPath);
  } catch (const std::exception& e) {
    luabind::RaiseLuaError(e.what());
    return;
  }
  engine::Value assets = assetsRef ? engine::Value(engine::AssetRef::Of(assetsRef)) : engine::Value();
  Call("Awake", {engine::Value(engine::ObjectRef{sceneObject()->id()}), assets});
}

// Failures thrown as std::exception are reported to Lua's error handling and do not reach the
// caller.
void LuaBehaviour::Call(const std::string& function, const std::vector<engine::Value>& args, bool hostTest) {
  if (_name.empty() || (hostTest && !LuaManager::IsInited())) return;
  LuaManager* manager = LuaManager::IsInited() ? LuaManager::Instance() : nullptr;
  if (!manager || !manager->Lua() || !manager->Lua()->isOpen()) return;
  try {
    if (auto fn = manager->Lua()->GetFunction(_name + "." + function)) fn->Invoke(args);
  } catch (const std::exception& e) {
    luabind::RaiseLuaError(e.what());
  }
}

bool LuaBehaviour::onMessage(const std::string& name, const engine::Value& arg) {
  if (_name.empty() || !LuaManager::IsInited()) return false;
  LuaManager* manager = LuaManager::Instance();
  if (!manager || !manager->Lua() || !manager->Lua()->isOpen()) return false;
  lua_State* L = manager->Lua()->L();
  // Takes the module table and the function off the stack again on all the returns below.
  luabind::StackGuard guard(L);
  // Looked up without the binding layer's miss log: most objects have no receiver for most names.
  if (auto found = luabind::ProtectedGetPath(L, _name); !found) {
    luabind::RaiseLuaError(found.error());
    return false;
  }
  if (!lua_istable(L, -1)) return false;
  if (auto found = luabind::ProtectedGetField(L, -1, name); !found) {
    luabind::RaiseLuaError(found.error());
    return false;
  }
  if (!lua_isfunction(L, -1)) return false;
  luabind::PushValue(L, arg);
  if (auto called = luabind::ProtectedCall(L, 1, 0); !called) luabind::RaiseLuaError(called.error());
  // Also true when the call failed: the error has been reported and the message counts as
  // received.
  return true;
}

void LuaBehaviour::onEnable() { Call("OnEnable"); }
void LuaBehaviour::onStart() { Call("Start"); }
void LuaBehaviour::onDisable() { Call("OnDisable", {}, true); }
void LuaBehaviour::onDestroy() { Call("OnDestroy", {}, true); }
void LuaBehaviour::CallLuaFun(const std::string& luaFunc) { Call(luaFunc, {}, true); }
void LuaBehaviour::CSCallLuaFun(const std::string& param) { Call("OnCSCall", {param}, true); }

}  // namespace sprout
