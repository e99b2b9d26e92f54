// The Lua manager's script loader: Lua source always comes from the script bundles under the data
// path (or the persistent data directory), and a bundle that was not registered at start is
// registered the first time one of its files is read.
#pragma once

#include <optional>
#include <string>

#include "luabind/LuaFileLoader.h"

namespace sprout {

class LuaLoader : public luabind::LuaFileLoader {
 public:
  // Bundle mode on.
  LuaLoader();
  ~LuaLoader() override;

  using luabind::LuaFileLoader::AddBundle;
  // "lua/lua_comm.abx" -> registered under "lua_comm". A missing or unreadable file is skipped.
  void AddBundle(const std::string& bundleName);
  std::optional<std::string> ReadFile(const std::string& fileName) override;
  std::optional<std::string> ReadZipFile(const std::string& fileName) override;

  static std::string KeyOfBundleFile(const std::string& bundleName);
};

}  // namespace sprout
