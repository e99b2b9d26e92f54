// The Lua manager's script loader: Lua source comes from the script bundles under the data path
// (or the persistent data directory), and a bundle that was not registered at start is registered
// the first time one of its files is read; or, while an author works on them, from a folder of
// loose .lua files.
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
  // Reads the files this folder of sources has from it instead of from the bundles; the others
  // (a sub-app's scripts) still come from their bundles.
  void UseSourceFolder(const std::string& folder);
  // "lua/lua_comm.abx" -> registered under "lua_comm". A missing or unreadable file is skipped.
  void AddBundle(const std::string& bundleName);
  std::optional<std::string> ReadFile(const std::string& fileName) override;
  std::optional<std::string> ReadZipFile(const std::string& fileName) override;

  static std::string KeyOfBundleFile(const std::string& bundleName);

 private:
  std::string sourceFolder_;
};

}  // namespace sprout
