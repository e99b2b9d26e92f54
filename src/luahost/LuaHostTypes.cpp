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
      .base<engine::Component>()
      .staticProperty("Instance", &Instance)
      .staticProperty("IsInited", &IsInited)
      .method("DoFile", &DoFile)
      .method("DoLuaString", &DoLuaString, engine::Defaults{std::string("LuaManager")})
      .method("RequireFile", &RequireFile)
      .method("CallFunction", &CallFunction, engine::Defaults{engine::Value(engine::ValueList{})})
      .method("LuaGC", &LuaManager::LuaGC)
      .method("OpenLibs", &LuaManager::OpenLibs)
      .method("Close", &Close);
}

}  // namespace sprout
