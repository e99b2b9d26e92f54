// Script bundles as the Lua loader reads them: registered under a key, then every script read by
// its module name and file name.
#include <memory>

#include "FuzzSupport.h"
#include "engine/assets/AssetBundle.h"
#include "luabind/LuaFileLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  auto bundle = engine::AssetBundle::LoadFromMemory(fuzz::Bytes(data, size));
  if (!bundle) return 0;
  luabind::LuaFileLoader loader;
  loader.AddBundle("lua_comm", bundle);
  for (const auto& name : bundle->GetAllAssetNames()) {
    loader.ReadFile("Comm/" + name);
    loader.ReadFile(name);
  }
  loader.ReadFile("Comm/Main.lua");
  return 0;
}
