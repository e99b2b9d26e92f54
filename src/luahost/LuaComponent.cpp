/*
 * Gives a component its own Lua instance and forwards engine events to that instance's methods.
 * onCreate loads the class, calls its New and keeps the resulting table in `_table`, then calls
 * Awake; onDestroy lets the table go. In between, Forward and onMessage call methods by name once
 * bound() agrees, and report errors instead of throwing them. Focus and pause are different: they
 * just register the component with the host's LuaBroadcast.
 */
#include "luahost/LuaComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "luabind/LuaError.h"
#include "luabind/LuaTraceback.h"
#include "luabind/StackGuard.h"
#include "luahost/LuaBroadcast.h"
#include "luahost/LuaManager.h"

namespace sprout {

// Templates and GetComponent name the two classes by their short names; scripts may also use
// their namespace, where the same class tables are found.
const char* const kLuaComponentScript = R"lua(
Scriptory = rawget(_G, "Scriptory") or {}
Scriptory.Pimo = rawget(Scriptory, "Pimo") or {}
Scriptory.Pimo.LuaComponent, Scriptory.Pimo.LuaBehaviour = LuaComponent, LuaBehaviour

function LuaComponent.Get(go, class)
  for _, instance in ipairs(LuaComponent.InstancesOf(go)) do
    if getmetatable(instance) == class then return instance end
  end
  return nil
end
)lua";

// "ui/Main" gives "Main"; a path without a slash is returned whole, and one ending in a slash
// gives an empty name.
std::string FileNameOf(const std::string& luaPath) {
  auto slash = luaPath.find_last_of('/');
  return slash == std::string::npos ? luaPath : luaPath.substr(slash + 1);
}

void LuaComponent::onCreate() {
  LuaManager* manager = LuaManager::Instance();
  if (luaPath.empty() || !manager || !manager->Lua()) return;
  _name = FileNameOf(luaPath);
  try {
    std::shared_ptr<luabind::LuaTable> cls;
    if (useRequireLua) {
      // RequireFile returns the class table itself, whereas after DoFile it is fetched as the
      // global named after the file.
      cls = manager->RequireFile(luaPath);
    } else {
      manager->DoFile(luaPath);
      cls = manager->Lua()->GetTable(_name);
    }
    if (!cls) return;
    std::shared_ptr<luabind::LuaFunction> create = cls->GetFunction("New");
    if (!create) return;
    // Called here rather than through Invoke so the instance stays the table itself, not a copy.
    lua_State* L = manager->Lua()->L();
    luabind::StackGuard guard(L);
    if (!create->Push()) return;
    // Thrown to the catch below, so a failing New is reported there after the guard has restored
    // the stack.
    if (auto called = luabind::ProtectedCall(L, 0, 1); !called) throw luabind::LuaError(called.error());
    if (!lua_istable(L, -1)) return;
    // Set only once New has returned a table. After any earlier exit `_table` stays null and
    // bound() keeps later events away.
    _table = std::make_shared<luabind::LuaTable>(manager->Lua()->token(), luabind::LuaRef::Take(L, -1));
  } catch (const std::exception& e) {
    luabind::RaiseLuaError(e.what());
    return;
  }
  engine::Value assets = assetsRef ? engine::Value(engine::AssetRef::Of(assetsRef)) : engine::Value();
  engine::Value args[] = {engine::Value(engine::ObjectRef{sceneObject()->id()}), assets};
  if (auto called = _table->CallMethod("Awake", args, 2); !called) luabind::RaiseLuaError(called.error());
}

engine::Value LuaComponent::luaTableValue() const {
  return _table ? engine::Value(engine::AssetRef::Of(_table)) : engine::Value();
}

// True when a script name is set and an instance exists; `hostTest` also asks that the Lua host is
// initialised.
bool LuaComponent::bound(bool hostTest) const {
  return !_name.empty() && _table && (!hostTest || LuaManager::IsInited());
}

// Both kinds of failure, a failed status and a std::exception, end up in one `called` and are
// reported once.
void LuaComponent::Forward(const char* name, std::initializer_list<engine::Value> args, bool hostTest) {
  if (!bound(hostTest)) return;
  engine::Status called;
  try {
    called = _table->CallMethod(name, args.begin(), static_cast<int>(args.size()));
  } catch (const std::exception& e) {
    called = engine::Fail(e.what());
  }
  if (!called) luabind::RaiseLuaError(called.error());
}

bool LuaComponent::onMessage(const std::string& name, const engine::Value& arg) {
  if (!bound(true)) return false;
  bool found = false;
  engine::Status called;
  try {
    // `found` tells a missing method apart from one that ran, and becomes the answer to the
    // sender.
    called = _table->CallMethod(name.c_str(), &arg, 1, &found);
  } catch (const std::exception& e) {
    called = engine::Fail(e.what());
  }
  // A failing receiver is reported and counts as received; the object's other receivers still run.
  if (!called) luabind::RaiseLuaError(called.error());
  return found;
}

// The script gets a shared copy of the event data, so it may keep it after the engine's own record
// is gone. The early test avoids making that copy for an unbound component.
void LuaComponent::ForwardPointer(const char* name, const engine::PointerEventData& data) {
  if (!bound(true)) return;
  Forward(name, {engine::AssetRef::Of(std::make_shared<engine::PointerEventData>(data))});
}

// A lookup that throws is reported and counts as not having the method.
bool LuaComponent::HasMethod(const std::string& name) const {
  try {
    return _table && _table->GetFunction(name) != nullptr;
  } catch (const std::exception& e) {
    luabind::RaiseLuaError(e.what());
    return false;
  }
}

void LuaComponent::onEnable() { Forward("OnEnable", {}, false); }
void LuaComponent::onStart() { Forward("Start", {}, false); }
void LuaComponent::onDisable() { Forward("OnDisable"); }
// Delivered to every component at once, once the engine has told them all (LuaBroadcast).
void LuaComponent::onFocus(bool) { gather(); }
void LuaComponent::onPause(bool) { gather(); }

void LuaComponent::gather() {
  // The host is looked up right below, so only the name and the instance are tested here.
  if (!bound(false)) return;
  // The host's presence, which bound(true) would look up once more.
  if (LuaManager* host = LuaManager::Existing(); host && host->broadcast()) host->broadcast()->Gather(*this);
}

void LuaComponent::onDestroy() {
  // Must come before the reset, since Forward needs the table. Afterwards bound() is false and Get
  // passes this component over.
  Forward("OnDestroy");
  _table.reset();
}

void LuaComponent::CallLuaFun(const std::string& luaFunc) {
  if (!bound(true)) return;
  // Checked first so that a missing method gives a warning with the script's path instead of a
  // call.
  if (!HasMethod(luaFunc)) {
    engine::Log::Warning(luaPath + ".lua中不能找到" + luaFunc + "方法");
    return;
  }
  Forward(luaFunc.c_str());
}

void LuaComponent::CSCallLuaFun(const std::string& param) {
  if (!bound(true)) return;
  if (!HasMethod("OnCSCall")) {
    engine::Log::Warning(luaPath + ".lua中不能找到OnCSCall方法");
    return;
  }
  Forward("OnCSCall", {param});
}

// Returns the first instance on the object whose metatable matches `cls`, sharing ownership with
// the component, or null. Components without a name or an instance are skipped.
std::shared_ptr<luabind::LuaTable> LuaComponent::Get(engine::SceneObject* go, const luabind::LuaTable& cls) {
  if (!go) return nullptr;
  for (LuaComponent* c : go->GetComponents<LuaComponent>())
    if (!c->_name.empty() && c->_table && c->_table->HasMetatable(cls)) return c->_table;
  return nullptr;
}

}  // namespace sprout
