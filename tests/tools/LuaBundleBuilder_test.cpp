/*
 * Checks that a folder tree of Lua scripts becomes one bundle per top-level folder, or an error if
 * a script does not compile. Both tests write small scripts, run Build and look at its result and
 * at the output folder.
 */
#include "tools/LuaBundleBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

// Errors are gathered across folders: both bad scripts are named in one message, and the good
// Main.lua is not. Its bundle is not written either, because Broken.lua shares the folder.
TEST(LuaBundleBuilder, AScriptThatDoesNotCompileIsNamedWithItsLineAndNothingIsWritten) {
  testing_support::TempDir dir;
  WriteFile(dir.path("src/Comm/Main.lua"), "function Main()\n  print('hi')\nend\n");
  WriteFile(dir.path("src/Comm/Broken.lua"), "local a = 1\nlocal b = = 2\n");
  WriteFile(dir.path("src/Game/Other.lua"), "return {\n");
  auto built = sprout::LuaBundleBuilder::Build(dir.path("src"), dir.path("out"));
  ASSERT_FALSE(built);
  EXPECT_NE(built.error().find("Comm/Broken.lua:2:"), std::string::npos) << built.error();
  EXPECT_NE(built.error().find("Game/Other.lua:"), std::string::npos) << built.error();
  EXPECT_EQ(built.error().find("Main.lua"), std::string::npos) << built.error();
  EXPECT_FALSE(fs::exists(dir.path("out/lua_comm.abx")));
}

TEST(LuaBundleBuilder, ScriptsThatCompileBecomeOneBundlePerFolder) {
  testing_support::TempDir dir;
  WriteFile(dir.path("src/Comm/Main.lua"), "function Main() end\n");
  WriteFile(dir.path("src/Game/Rules.lua"), "return {score = 1}\n");
  auto built = sprout::LuaBundleBuilder::Build(dir.path("src"), dir.path("out"));
  ASSERT_TRUE(built) << built.error();
  // The names come from the folders in lower case behind "lua_": Comm gives lua_comm.
  EXPECT_EQ(*built, (std::vector<std::string>{"lua_comm", "lua_game"}));
  EXPECT_TRUE(fs::exists(dir.path("out/lua_comm.abx")));
}
