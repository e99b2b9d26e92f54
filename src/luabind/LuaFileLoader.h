// Where Lua source comes from. In bundle mode a file "F/N" is the text asset N + ".lua.bytes" of
// the bundle registered under the key "lua_" + F (lower-cased, "/" as "_"), or of "lua" when it
// has no folder; otherwise it is read from the search paths in order. The Lua state it is given to
// also serves `require` from it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"

namespace luabind {

class LuaFileLoader {
 public:
  LuaFileLoader() = default;
  virtual ~LuaFileLoader();
  LuaFileLoader(const LuaFileLoader&) = delete;
  LuaFileLoader& operator=(const LuaFileLoader&) = delete;

  bool beZip = false;  // bundle mode

  void AddSearchPath(const std::string& path, bool front = false);
  void RemoveSearchPath(const std::string& path);
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }

  void AddBundle(const std::string& key, std::shared_ptr<engine::AssetBundle> bundle);
  bool HasBundle(const std::string& key) const { return zipMap_.count(key) > 0; }
  const std::map<std::string, std::shared_ptr<engine::AssetBundle>>& bundles() const { return zipMap_; }

  // The source of a Lua file ("Comm/Main", "Comm/Main.lua" or "comm.main"), or none.
  virtual std::optional<std::string> ReadFile(const std::string& fileName);
  // Bundle mode: the registered bundles only.
  virtual std::optional<std::string> ReadZipFile(const std::string& fileName);
  // The path of a loose file on the search paths, or empty.
  std::string FindFile(const std::string& fileName) const;

  // Releases the bundles.
  virtual void Dispose();

  // Naming rule helpers. The key of the bundle holding a file and the asset name inside it.
  static std::string BundleKeyFor(const std::string& fileName);
  static std::string AssetNameFor(const std::string& fileName);
  // "ui.panels.shop" -> "ui/panels/shop"; names already holding "/" or ending in ".lua" are kept.
  static std::string ModuleToPath(const std::string& moduleName);

 protected:
  std::map<std::string, std::shared_ptr<engine::AssetBundle>> zipMap_;

 private:
  std::vector<std::string> searchPaths_;
};

}  // namespace luabind
