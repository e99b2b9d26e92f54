/*
 * Finds the source text of a Lua file either in registered asset bundles or in loose files under
 * the search paths; beZip chooses which. Bundle reads derive two names from the file name, the
 * bundle key from its folder and the asset name from its last part, and look them up in zipMap_.
 * Loose reads try each search path in order and take the first regular file. A file that is not
 * found or cannot be read gives an empty optional, not an exception from this code.
 */
#include "engine/core/Files.h"
#include "engine/core/Text.h"
#include "luabind/LuaFileLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace luabind {
namespace {

using engine::Lower;

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The suffix is tested on a lower-cased copy, so "Main.LUA" is kept as it is while "Main" becomes
// "Main.lua".
std::string WithLuaExtension(const std::string& name) {
  return EndsWith(Lower(name), ".lua") ? name : name + ".lua";
}

}  // namespace

LuaFileLoader::~LuaFileLoader() = default;

void LuaFileLoader::AddSearchPath(const std::string& path, bool front) {
  // A path already listed keeps its place, even when front is asked for; remove it first to move
  // it.
  if (std::find(searchPaths_.begin(), searchPaths_.end(), path) != searchPaths_.end()) return;
  if (front)
    searchPaths_.insert(searchPaths_.begin(), path);
  else
    searchPaths_.push_back(path);
}

void LuaFileLoader::RemoveSearchPath(const std::string& path) {
  searchPaths_.erase(std::remove(searchPaths_.begin(), searchPaths_.end(), path), searchPaths_.end());
}

void LuaFileLoader::AddBundle(const std::string& key, std::shared_ptr<engine::AssetBundle> bundle) {
  // A null bundle is ignored, so ReadZipFile and Dispose can dereference entries unchecked. An
  // existing key gets the new bundle.
  if (bundle) zipMap_[key] = std::move(bundle);
}

std::string LuaFileLoader::ModuleToPath(const std::string& moduleName) {
  // Without the ".lua" test, "main.lua" would turn into "main/lua".
  if (moduleName.find('/') != std::string::npos || EndsWith(Lower(moduleName), ".lua")) return moduleName;
  std::string path = moduleName;
  std::replace(path.begin(), path.end(), '.', '/');
  return path;
}

// "UI/Panels/Shop" becomes "UI/Panels/Shop.lua"; its folder "UI/Panels" is lower-cased and joined
// to give "lua_ui_panels".
std::string LuaFileLoader::BundleKeyFor(const std::string& fileName) {
  std::string path = WithLuaExtension(fileName);
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "lua";
  std::string folder = Lower(path.substr(0, slash));
  std::replace(folder.begin(), folder.end(), '/', '_');
  return "lua_" + folder;
}

// "UI/Panels/Shop" gives "Shop.lua.bytes"; unlike the folder in the key, the file name keeps its
// case.
std::string LuaFileLoader::AssetNameFor(const std::string& fileName) {
  std::string path = WithLuaExtension(fileName);
  std::size_t slash = path.rfind('/');
  return (slash == std::string::npos ? path : path.substr(slash + 1)) + ".bytes";
}

std::optional<std::string> LuaFileLoader::ReadZipFile(const std::string& fileName) {
  auto it = zipMap_.find(BundleKeyFor(fileName));
  if (it == zipMap_.end()) return std::nullopt;
  std::string asset = AssetNameFor(fileName);
  engine::AssetBundle& bundle = *it->second;
  // Only the file-name part decides: another folder's file of the same name is in another bundle.
  const engine::AssetBundle::Entry* entry = bundle.Find(asset);
  if (!entry) return std::nullopt;
  auto bytes = bundle.LoadBytes(entry->name);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::string LuaFileLoader::FindFile(const std::string& fileName) const {
  namespace fs = std::filesystem;
  std::string name = WithLuaExtension(fileName);
  // With an error code, a failing file check counts as not found instead of throwing.
  std::error_code ec;
  if (fs::path(name).is_absolute() && fs::is_regular_file(name, ec)) return name;
  for (auto& root : searchPaths_) {
    fs::path candidate = fs::path(root) / name;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return {};
}

std::optional<std::string> LuaFileLoader::ReadFile(const std::string& fileName) {
  // Bundle mode does not fall back to loose files when the bundle lacks the asset.
  if (beZip) return ReadZipFile(fileName);
  std::string path = FindFile(fileName);
  if (path.empty()) return std::nullopt;
  engine::Result<std::string> text = engine::ReadFileBytes(path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

void LuaFileLoader::Dispose() {
  // Bundles are unloaded even if others still share the pointer, then dropped; the search paths
  // stay.
  for (auto& [key, bundle] : zipMap_) bundle->Unload(false);
  zipMap_.clear();
}

}  // namespace luabind
