// Build-time tool: turns a tree of Lua sources into the script bundles the Lua loader reads. Each
// folder F becomes lua/<key>.abx with key "lua_" + F (lower-cased, "/" as "_"), root files go to
// lua/lua.abx, and every file N.lua is stored as the text asset N.lua.bytes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace sprout {

class LuaBundleBuilder {
 public:
  enum class Check { Compile, None };
  // Writes one bundle per folder holding .lua files into outDir; returns the keys written. With
  // Check::Compile (the pack command's) a script that does not compile fails the build, naming its
  // file and line; Check::None packs what it is given (tests of how the host meets broken scripts).
  static engine::Result<std::vector<std::string>> Build(const std::string& sourceDir, const std::string& outDir,
                                                        Check check = Check::Compile);
  // Compiles every .lua file under sourceDir; the error names each file that does not compile
  // with its line ("Comm/Main.lua:3: ...").
  static engine::Status CheckFolder(const std::string& sourceDir);
};

}  // namespace sprout
