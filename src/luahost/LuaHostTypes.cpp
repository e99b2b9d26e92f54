#include "luahost/LuaHostTypes.h"

#include "luahost/LuaManager.h"

namespace sprout {
namespace {

LuaManager* Instance() { return LuaManager::Instance(); }
bool IsInited() { return LuaManager::IsInited(); }
void DoFile(LuaManager& m, std::string name) { m.DoFile(name); }
void DoLuaString(LuaManager& m, std::string data, std::string chunk) { m.DoLuaString(data, chunk); }
void Close(LuaManager& m) { m.CloseLater(); }
// The module's own table (not a copy), so its functions keep their upvalues and identity.
engine::Value RequireFile(LuaManager& m, std::string name) {
  std::shared_ptr<luabind::LuaTable> table = m.RequireFile(name);
  return table ? engine::Value(engine::AssetRef::Of(table)) : engine::Value();
}
engine::Value CallFunction(LuaManager& m, std::string name, engine::ValueList args) {
  auto results = m.CallFunction(name, args);
  return results ? engine::Value(std::move(*results)) : engine::Value();
}

}  // namespace

void RegisterLuaHostTypes(engine::Registry& r) {
  r.cls<LuaManager>("LuaManager")
      .doc("Owns the game's Lua state: runs Comm/Main.lua and Main, drives the per-frame events.")
      .base<engine::Component>()
      .staticProperty("Instance", &Instance)
      .doc("The manager, created (and the host started) on first use.")
      .staticProperty("IsInited", &IsInited)
      .doc("Whether the manager exists.")
      .method("DoFile", &DoFile)
      .doc(
          "Runs a script file through the loader (\"Comm/Main\" or \"Comm/Main.lua\"); raises when it is "
          "missing.")
      .method("DoLuaString", &DoLuaString, engine::Defaults{std::string("LuaManager")})
      .doc("Runs a chunk of source text under the given chunk name.")
      .method("RequireFile", &RequireFile)
      .doc(
          "require of the module: the table it returns, nil when it returns none; raises when it is missing.")
      .method("CallFunction", &CallFunction, engine::Defaults{engine::Value(engine::ValueList{})})
      .doc(
          "Calls the global (or dotted \"Module.Func\") function with the list of arguments; its results as "
          "a list, nil when there is no such function.")
      .method("LuaGC", &LuaManager::LuaGC)
      .doc("A full Lua garbage collection.")
      .method("OpenLibs", &LuaManager::OpenLibs)
      .doc("Registers the cjson modules again.")
      .method("Close", &Close)
      .doc("Closes the Lua state at the start of the next frame (not under the running script).");
}

}  // namespace sprout
