#include "luahost/LuaHostTypes.h"

#include "luahost/LuaManager.h"

namespace sprout {
namespace {

LuaManager* Instance() { return LuaManager::Instance(); }
bool IsInited() { return LuaManager::IsInited(); }
void DoFile(LuaManager& m, std::string name) { m.DoFile(name); }
void DoLuaString(LuaManager& m, std::string data, std::string chunk) { m.DoLuaString(data, chunk); }
void Close(LuaManager& m) { m.CloseLater(); }

}  // namespace

void RegisterLuaHostTypes(engine::Registry& r) {
  r.cls<LuaManager>("LuaManager")
      .base<engine::Component>()
      .staticProperty("Instance", &Instance)
      .staticProperty("IsInited", &IsInited)
      .method("DoFile", &DoFile)
      .method("DoLuaString", &DoLuaString, engine::Defaults{std::string("LuaManager")})
      .method("LuaGC", &LuaManager::LuaGC)
      .method("OpenLibs", &LuaManager::OpenLibs)
      .method("Close", &Close);
}

}  // namespace sprout
