#include "tools/LuaBundleBuilder.h"

#include <filesystem>
#include <map>

#include "luabind/LuaFileLoader.h"
#include "tools/BundlePacker.h"

namespace sprout {
namespace fs = std::filesystem;

engine::Result<std::vector<std::string>> LuaBundleBuilder::Build(const std::string& sourceDir,
                                                                 const std::string& outDir) {
  std::error_code ec;
  if (!fs::is_directory(sourceDir, ec)) return engine::Fail("no such folder: " + sourceDir);
  // key -> (asset name -> source file)
  std::map<std::string, std::map<std::string, fs::path>> bundles;
  for (auto& entry : fs::recursive_directory_iterator(sourceDir, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".lua") continue;
    std::string relative = fs::relative(entry.path(), sourceDir).generic_string();
    std::string key = luabind::LuaFileLoader::BundleKeyFor(relative);
    std::string asset = luabind::LuaFileLoader::AssetNameFor(relative);
    auto [it, added] = bundles[key].emplace(asset, entry.path());
    if (!added) return engine::Fail("two files map to " + key + "/" + asset + ": " + relative);
  }
  fs::path staging = fs::path(outDir) / ".staging";
  fs::remove_all(staging, ec);
  fs::create_directories(outDir, ec);
  std::vector<std::string> keys;
  for (auto& [key, assets] : bundles) {
    fs::path folder = staging / key;
    fs::create_directories(folder, ec);
    for (auto& [asset, source] : assets) {
      fs::copy_file(source, folder / asset, fs::copy_options::overwrite_existing, ec);
      if (ec) return engine::Fail("cannot stage " + source.string() + ": " + ec.message());
    }
    if (auto packed = tools::PackBundle(folder, fs::path(outDir) / (key + ".abx")); !packed)
      return engine::Fail(packed.error());
    keys.push_back(key);
  }
  fs::remove_all(staging, ec);
  return keys;
}

}  // namespace sprout
