/*
 * Finds Lua source for the virtual machine, trying loose files first when a source folder is set
 * and script bundles otherwise. Bundles are held under a short lower-case key, and a read that
 * misses can register the bundle it needs and try again.
 */
#include "luahost/LuaLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Text.h"
#include "update/ContentStore.h"

namespace sprout {
namespace fs = std::filesystem;
namespace {

// Lua source is always read from bundles in this application.
constexpr bool kLuaBundleMode = true;

using engine::Lower;

// Searches from the start after each removal, so text joined by an erase is checked too. The part
// must not be empty, or the loop would not end.
void EraseAll(std::string& s, const std::string& part) {
  for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part)) s.erase(at, part.size());
}

}  // namespace

LuaLoader::LuaLoader() { beZip = kLuaBundleMode; }

LuaLoader::~LuaLoader() = default;

void LuaLoader::UseSourceFolder(const std::string& folder) {
  sourceFolder_ = folder;
  AddSearchPath(folder, true);
}

// For example, "Lua/Lua_Comm.abx" becomes "lua_comm".
std::string LuaLoader::KeyOfBundleFile(const std::string& bundleName) {
  std::string key = Lower(bundleName);
  EraseAll(key, "lua/");
  EraseAll(key, ".abx");
  return key;
}

void LuaLoader::AddBundle(const std::string& bundleName) {
  std::string name = Lower(bundleName);
  // Joined without a separator, so the data path has to end with one. It takes precedence over the
  // persistent directory.
  std::string path = ContentStore::DataPath() + name;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    path = ContentStore::PersistentRoot() + "/" + name;
    if (!fs::is_regular_file(path, ec)) return;
  }
  engine::Result<std::string> file = engine::ReadFileBytes(path);
  if (!file) return;
  std::vector<std::uint8_t> bytes(file->begin(), file->end());
  auto bundle = engine::AssetBundle::LoadFromMemory(std::move(bytes));
  if (!bundle) return;
  AddBundle(KeyOfBundleFile(name), std::move(bundle));
}

std::optional<std::string> LuaLoader::ReadFile(const std::string& fileName) {
  if (!sourceFolder_.empty())
    if (std::string path = FindFile(fileName); !path.empty())
      if (engine::Result<std::string> text = engine::ReadFileBytes(path)) return std::move(*text);
  return LuaFileLoader::ReadFile(fileName);
}

std::optional<std::string> LuaLoader::ReadZipFile(const std::string& fileName) {
  if (auto source = LuaFileLoader::ReadZipFile(fileName)) return source;
  std::string key = BundleKeyFor(Lower(fileName));
  // If the bundle is already registered, the file is simply not in it, and loading again would not
  // help.
  if (HasBundle(key)) return std::nullopt;
  // AddBundle reduces this name to the same key, so the second read can find it.
  AddBundle("lua/" + key + ".abx");
  return LuaFileLoader::ReadZipFile(fileName);
}

}  // namespace sprout
