// `sprout run --lua DIR --watch` frame by frame: the game's scripts come from a folder, and a save
// starts the game again, or is reported while the old game keeps running.
#include "app/LuaSourceWatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/SceneObject.h"
#include "luahost/LuaComponent.h"
#include "luahost/LuaManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Each version of the game names itself and leaves an object of its own in the scene.
std::string MainOfVersion(int version) {
  return "local Parts = require \"Game.Parts\"\n"
         "function Main()\n"
         "  Version = " +
         std::to_string(version) +
         "\n"
         "  Engine.SceneObject.Create(\"Game\" .. Version .. Parts.suffix)\n"
         "  Engine.Log.Info(\"game main \" .. Version)\n"
         "end\n";
}

class LuaSourceWatcherTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    engine().application().paths().Set({dir.path("S"), dir.path("P"), dir.path("cache"), dir.path("data")});
    for (auto* folder : {"S", "P", "cache", "src"}) fs::create_directories(dir.path(folder));
    write("Game/Parts.lua", "return {suffix = \"Object\"}\n");
    write("Comm/Main.lua", MainOfVersion(1));
    sprout::LuaManager::UseSourceFolder(dir.path("src"));
  }
  void TearDown() override {
    sprout::LuaManager::UseSourceFolder({});
    watcher.reset();
    if (sprout::LuaManager::IsInited())
      engine::DestroyImmediate(sprout::LuaManager::Instance()->sceneObject());
    EngineTest::TearDown();
  }
  void write(const std::string& relative, const std::string& text) {
    const fs::path path = fs::path(dir.path("src")) / relative;
    fs::create_directories(path.parent_path());
    // A later time than the last save even on coarse clocks: the watcher compares stamps.
    const auto before = fs::exists(path) ? fs::last_write_time(path) : fs::file_time_type::min();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    if (fs::last_write_time(path) <= before) fs::last_write_time(path, before + std::chrono::seconds(1));
  }
  engine::Value eval(const std::string& expression) {
    auto out = sprout::LuaManager::Instance()->DoLuaString("return " + expression);
    return out.empty() ? engine::Value() : out[0];
  }
  bool exists(const std::string& name) { return engine::SceneObject::Find(name) != nullptr; }

  testing_support::TempDir dir;
  engine::LogCapture logs;
  std::unique_ptr<app::LuaSourceWatcher> watcher;
};

}  // namespace

TEST_F(LuaSourceWatcherTest, SavedChangeStartsANewMainAndASyntaxErrorKeepsTheOldGame) {
  // A host object from before the game: a restart keeps it.
  engine::SceneObject::Create("HostObject");
  watcher = std::make_unique<app::LuaSourceWatcher>(engine(), dir.path("src"));
  step();
  sprout::LuaManager::Instance();  // the launch starts the game
  step();
  ASSERT_TRUE(logs.contains("game main 1"));
  ASSERT_TRUE(exists("Game1Object"));
  sprout::LuaManager::Instance()->DoLuaString("LeftByTheOldState = true");
  step(3);
  EXPECT_EQ(watcher->restarts(), 0) << "nothing was saved";

  write("Comm/Main.lua", MainOfVersion(2));
  step(2);
  EXPECT_EQ(watcher->restarts(), 1);
  EXPECT_TRUE(logs.contains("sprout: --watch: Comm/Main.lua changed; the Lua game starts again"));
  EXPECT_TRUE(logs.contains("game main 2"));
  EXPECT_EQ(eval("Version").asInt(), 2);
  EXPECT_TRUE(eval("LeftByTheOldState").isNil()) << "a fresh Lua state";
  EXPECT_FALSE(exists("Game1Object"));
  EXPECT_TRUE(exists("Game2Object"));
  EXPECT_TRUE(exists("HostObject"));

  // A module the Main requires counts too; it does not compile, so the game of version 2 stays.
  write("Game/Parts.lua", "return {suffix = = \"Broken\"}\n");
  step(2);
  EXPECT_EQ(watcher->restarts(), 1);
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "Game/Parts.lua:1:"));
  EXPECT_EQ(eval("Version").asInt(), 2);
  EXPECT_TRUE(exists("Game2Object"));
  step(5);
  EXPECT_EQ(logs.count("Game/Parts.lua:1:"), 1) << "reported once per save";

  // Fixed: the game starts again from the folder as it is now.
  write("Game/Parts.lua", "return {suffix = \"Fixed\"}\n");
  step(2);
  EXPECT_EQ(watcher->restarts(), 2);
  EXPECT_TRUE(exists("Game2Fixed"));
  EXPECT_FALSE(exists("Game2Object"));
}

TEST_F(LuaSourceWatcherTest, RequireAndALuaPathAreOneModule) {
  write("Game/Counter.lua", "Loads = (Loads or 0) + 1\nreturn {}\n");
  sprout::LuaManager* lua = sprout::LuaManager::Instance();
  lua->RequireFile("Game/Counter");
  lua->RequireFile("Game/Counter.lua");
  lua->DoLuaString("ByName, BySlash = require \"Game.Counter\", require \"Game/Counter\"");
  EXPECT_EQ(eval("Loads").asInt(), 1);
  EXPECT_TRUE(eval("ByName == package.loaded[\"Game.Counter\"] and BySlash == ByName").asBool());
  EXPECT_TRUE(eval("package.loaded[\"Game/Counter\"] == nil").asBool());
  // A component's luaPath names the same module.
  engine::SceneObject* go = engine::SceneObject::Create("Holder");
  go->SetActive(false);
  auto* component = go->AddComponent<sprout::LuaComponent>();
  component->luaPath = "Game/Counter";
  go->SetActive(true);
  EXPECT_EQ(eval("Loads").asInt(), 1);
}
