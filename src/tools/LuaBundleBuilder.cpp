/*
 * Turns a folder tree of .lua files into .abx bundles, or just checks that the scripts compile.
 * Build groups the files by bundle key, compiles them when asked, then copies each group into a
 * staging folder and packs that folder into the output directory. Build and CheckFolder share
 * CompileCheck, which loads the text without running it. The check comes before the output
 * directory is touched, so a script that does not compile leaves earlier bundles as they were.
 */
#include "tools/LuaBundleBuilder.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/core/Files.h"
#include "luabind/LuaFileLoader.h"
#include "luabind/LuaHeaders.h"
#include "tools/BundlePacker.h"

namespace sprout {
namespace fs = std::filesystem;

namespace {

// A script that does not compile would only fail on a device, at the require that reaches it;
// the pack refuses it with the file and line Lua reports ("Comm/Main.lua:3: ...").
engine::Status CompileCheck(const std::vector<fs::path>& sources, const std::string& sourceDir) {
  // The deleter closes the state on every return. No standard libraries are opened, because the
  // chunks are loaded but not run.
  std::unique_ptr<lua_State, decltype(&lua_close)> lua(luaL_newstate(), &lua_close);
  if (!lua) return engine::Fail("cannot create a Lua state to check the scripts");
  std::string errors;
  for (const fs::path& source : sources) {
    engine::Result<std::string> text = engine::ReadFileBytes(source);
    if (!text) return engine::Fail("cannot read " + source.string() + ": " + text.error());
    // The leading @ tells Lua that the chunk name is a file name, so messages start with the
    // relative path instead of an excerpt of the source.
    std::string chunk = "@";
    chunk += fs::relative(source, sourceDir).generic_string();
    if (luaL_loadbuffer(lua.get(), text->data(), text->size(), chunk.c_str()) != 0) {
      if (!errors.empty()) errors += '\n';
      errors += lua_tostring(lua.get(), -1);
    }
    // Each load leaves one value on the stack, a function or an error message; without this reset
    // the stack would grow with the number of files.
    lua_settop(lua.get(), 0);
  }
  if (errors.empty()) return engine::Ok();
  return engine::Fail(errors);
}

}  // namespace

engine::Result<std::vector<std::string>> LuaBundleBuilder::Build(const std::string& sourceDir,
                                                                 const std::string& outDir, Check check) {
  std::error_code ec;
  if (!fs::is_directory(sourceDir, ec)) return engine::Fail("no such folder: " + sourceDir);
  // key -> (asset name -> source file)
  std::map<std::string, std::map<std::string, fs::path>> bundles;
  for (auto& entry : fs::recursive_directory_iterator(sourceDir, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".lua") continue;
    std::string relative = fs::relative(entry.path(), sourceDir).generic_string();
    std::string key = luabind::LuaFileLoader::BundleKeyFor(relative);
    std::string asset = luabind::LuaFileLoader::AssetNameFor(relative);
    // emplace keeps the first file on a clash. With / turned into _ in keys, a/b/x.lua and
    // a_b/x.lua would share one bundle and one name, and one of them would be lost.
    auto [it, added] = bundles[key].emplace(asset, entry.path());
    if (!added) return engine::Fail("two files map to " + key + "/" + asset + ": " + relative);
  }
  if (check == Check::Compile) {
    std::vector<fs::path> sources;
    for (const auto& [key, assets] : bundles)
      for (const auto& [asset, source] : assets) sources.push_back(source);
    if (engine::Status compiled = CompileCheck(sources, sourceDir); !compiled)
      return engine::Fail("scripts that do not compile (no bundle written):\n" + compiled.error());
  }
  // A staging folder left by a build that stopped early is cleared first, or its stale files would
  // be packed too.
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

engine::Status LuaBundleBuilder::CheckFolder(const std::string& sourceDir) {
  std::error_code ec;
  if (!fs::is_directory(sourceDir, ec)) return engine::Fail("no such folder: " + sourceDir);
  std::vector<fs::path> sources;
  for (auto& entry : fs::recursive_directory_iterator(sourceDir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".lua") sources.push_back(entry.path());
  // Directory iteration has no fixed order; sorting makes the order of the reported errors
  // repeatable.
  std::sort(sources.begin(), sources.end());
  return CompileCheck(sources, sourceDir);
}

}  // namespace sprout
