/*
 * Exercises the singleton that hosts the Lua state, using bundle files built on disk for each
 * test. The fixture writes small Lua sources, builds them into bundles and declares three build
 * scenes; the first call to Instance then loads Comm/Main.lua and runs its Main, so file and
 * platform setup has to be finished before that call. Results are read back by evaluating Lua
 * expressions in the running state and by matching captured log lines. Work that is deferred to
 * the frame loop shows only after a step. A second fixture at the end runs the built sample
 * package instead of written sources.
 */
#include "luahost/LuaManager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/SceneObject.h"
#include "luabind/LuaError.h"
#include "tools/LuaBundleBuilder.h"
#include "resources/Util.h"
#include "luahost/LuaHostFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Value;
using sprout::LuaManager;

// mainRuns counts runs of the chunk, not calls of Main, and would read 2 if the same state loaded
// the file twice. The require at the top makes the start depend on the lua_misc bundle: without it
// the greeting never reaches the log. A level name is stored before the Broken check raises, so a
// failing handler still leaves its entry.
constexpr const char* kMain = R"(
local helper = require "Misc.Helper"
mainRuns = (mainRuns or 0) + 1
levels = {}
function Main() Engine.Log.Info("Test>> Main ran " .. helper.Greeting()) end
function OnLevelWasLoaded(name)
  levels[#levels + 1] = name
  if name == "Broken" then error("level handler failed") end
end
)";

class LuaManagerTest : public testing_support::LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    // The directory of a script decides its bundle: these three go to lua_comm, lua_misc and
    // lua_ui_panels. The first two are start bundles, the third is not, which leaves the shop for
    // the on-demand test.
    write("Comm/Main.lua", kMain);
    write("Misc/Helper.lua", "return {Greeting = function() return 'hello' end}");
    // shopLoads tells a cached require from a call that runs the chunk again.
    write("ui/panels/shop.lua", "shopLoads = (shopLoads or 0) + 1 return {price = 5}");
    build("S/lua");
    // The position in this list is the build index: Game is 0, Overlay 1 and Broken 2. Scripts
    // below load scene 0 by number, so reordering the entries breaks their checks.
    engine().scenes().SetBuildScenes({{"Game", nlohmann::json::parse(R"({"objects": []})")},
                                      {"Overlay", nlohmann::json::parse(R"({"objects": []})")},
                                      {"Broken", nlohmann::json::parse(R"({"objects": []})")}});
  }
  // Takes a single expression, not statements, because it is put behind a return. Only the first
  // result is kept, and a call without results gives a nil Value.
  Value eval(LuaManager* m, const std::string& expression) {
    auto out = m->DoLuaString("return " + expression);
    return out.empty() ? Value() : out[0];
  }
};

TEST_F(LuaManagerTest, InstanceStartsTheHostOnce) {
  EXPECT_FALSE(LuaManager::IsInited());
  LuaManager* first = LuaManager::Instance();
  LuaManager* second = LuaManager::Instance();
  EXPECT_EQ(first, second);
  EXPECT_TRUE(LuaManager::IsInited());
  // One log line after two Instance calls shows that the second one returned the running host.
  EXPECT_EQ(logs.count("Test>> Main ran hello"), 1);
  EXPECT_EQ(first->sceneObject()->name(), "[LuaManager]");
  EXPECT_EQ(eval(first, "mainRuns"), 1);
  // The eight start bundles, in the loader under their keys.
  std::vector<std::string> keys;
  // The keys are compared in the container's own order: lua_comm comes first here, although the
  // start list names lua_misc earlier.
  for (auto& [key, bundle] : first->loader()->bundles()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"lua_comm", "lua_misc"}));  // the others are absent: skipped
  EXPECT_EQ(first->sceneObject()->GetComponent<luabind::LuaLooper>() != nullptr, true);
  // Survives a single load.
  engine().scenes().LoadSceneNow("Game");
  EXPECT_EQ(LuaManager::Instance(), first);
}

TEST_F(LuaManagerTest, SecondManagerDestroysItsOwnObject) {
  LuaManager* first = LuaManager::Instance();
  engine::SceneObject* intruder = engine::SceneObject::Create("intruder");
  // The handle turns null when its object is destroyed, where the raw pointer would dangle, so the
  // check after the step goes through the handle.
  engine::Handle<engine::SceneObject> intruderHandle(intruder);
  // Added directly and not through Instance, so the duplicate has to notice the running manager by
  // itself.
  intruder->AddComponent<LuaManager>();
  step();
  EXPECT_TRUE(intruderHandle.isNull());
  EXPECT_EQ(LuaManager::Instance(), first);
  // Tearing down the duplicate must not close the state that the first manager runs.
  EXPECT_TRUE(first->Lua()->isOpen());
  EXPECT_EQ(logs.count("Test>> Main ran"), 1);
}

TEST_F(LuaManagerTest, CloseThenDestroyLetsTheNextInstanceStartAfresh) {
  LuaManager* first = LuaManager::Instance();
  first->DoLuaString("survivor = true");
  // Holds a function reference across Close, to see that a late caller gets an empty result.
  auto oldFunction = first->Lua()->GetFunction("Main");
  first->Close();
  EXPECT_FALSE(first->Lua());
  EXPECT_TRUE(oldFunction->Call({}).empty());  // inert, not a crash
  // The manager is still a live component after Close, only its state is gone, so calls on it must
  // come back as misses.
  EXPECT_FALSE(first->CallFunction("Main").has_value());
  // Close leaves the scene object in place. It is destroyed here, and the step lets the deferred
  // destruction happen before a new manager is asked for.
  engine::Destroy(first->sceneObject());
  step();
  EXPECT_FALSE(LuaManager::IsInited());
  LuaManager* fresh = LuaManager::Instance();
  // A nil survivor and a mainRuns of 1 show that no global of the closed state carried over.
  EXPECT_EQ(eval(fresh, "survivor"), Value());
  EXPECT_EQ(eval(fresh, "mainRuns"), 1);
  EXPECT_EQ(logs.count("Test>> Main ran"), 2);
}

TEST_F(LuaManagerTest, OnlySingleLoadsReachOnLevelWasLoaded) {
  LuaManager* m = LuaManager::Instance();
  engine().scenes().LoadSceneNow("Overlay", engine::LoadSceneMode::Additive);
  engine().scenes().LoadSceneNow("Game");
  EXPECT_EQ(eval(m, "table.concat(levels, ',')"), "Game");
  // An error in the handler is logged and the frame loop goes on.
  engine().scenes().LoadSceneNow("Broken");
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "level handler failed"));
  step(2);
  // Game and Broken make two; Overlay, loaded additively, is not among them.
  EXPECT_EQ(eval(m, "#levels"), 2);
  m->Close();
  engine().scenes().LoadSceneNow("Game");  // no state, no call, no crash
}

// Scripts load scenes themselves; single loads come back to them through OnLevelWasLoaded.
TEST_F(LuaManagerTest, ScriptsLoadScenesAndHearOfSingleLoads) {
  LuaManager* m = LuaManager::Instance();
  // LoadScene answers at once whether it accepts the scene: true for a known name or build index,
  // false for Nowhere. The effects are read only after the step below.
  m->DoLuaString(R"(
    local S = Engine.SceneManager
    queued = {S.LoadScene('Overlay', Engine.LoadSceneMode.Additive), S.LoadScene(0), S.LoadScene('Nowhere')}
  )");
  step();
  struct Case {
    const char* expression;
    Value expected;
  };
  const Case cases[] = {
      {"tostring(queued[1]) .. tostring(queued[2]) .. tostring(queued[3])", "truetruefalse"},
      {"table.concat(levels, ',')", "Game"},  // the additive load is not announced
      {"Engine.SceneManager.GetActiveScene().name", "Game"},
      {"Engine.SceneManager.GetActiveScene().buildIndex", 0},
      {"Engine.SceneManager.sceneCountInBuildSettings", 3},
      {"Engine.SceneManager.GetSceneByName('Nowhere')", Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(eval(m, c.expression), c.expected);
  }
  // Overlay is loaded once more after the single load of Game, this time to be looked up and made
  // active. Neither puts it in levels, so the final list is Game,Broken.
  m->DoLuaString("Engine.SceneManager.LoadScene('Overlay', Engine.LoadSceneMode.Additive)");
  step();
  EXPECT_EQ(eval(m, "Engine.SceneManager.GetSceneByName('Overlay').buildIndex"), 1);
  EXPECT_EQ(eval(m, "Engine.SceneManager.SetActiveScene('Overlay')"), true);
  EXPECT_EQ(eval(m, "Engine.SceneManager.GetActiveScene().name"), "Overlay");
  m->DoLuaString("Engine.SceneManager.LoadScene('Broken')");
  step();
  EXPECT_EQ(eval(m, "table.concat(levels, ',')"), "Game,Broken");
}

TEST_F(LuaManagerTest, ScriptsOutsideTheStartBundlesRegisterTheirBundleOnDemand) {
  LuaManager* m = LuaManager::Instance();
  EXPECT_FALSE(m->loader()->HasBundle("lua_ui_panels"));
  // The path gives the bundle key, lua_ui_panels, and the request registers that bundle from disk.
  auto shop = m->RequireFile("ui/panels/shop");
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->Get("price"), 5);
  EXPECT_TRUE(m->loader()->HasBundle("lua_ui_panels"));
  fs::remove(dir.path("S/lua/lua_ui_panels.abx"));  // later reads use the registered bundle
  // DoFile runs the chunk again instead of returning the loaded module, so shopLoads goes from 1
  // to 2.
  m->DoFile("ui/panels/shop");
  EXPECT_EQ(eval(m, "shopLoads"), 2);
  // UI/Panels finds the bundle registered as lua_ui_panels, so letter case in the directory does
  // not matter. A script that is not there gives an empty result, not an error.
  EXPECT_EQ(m->loader()->ReadFile("UI/Panels/shop.lua").has_value(), true);
  EXPECT_FALSE(m->loader()->ReadFile("ui/panels/none").has_value());
}

TEST_F(LuaManagerTest, BundlesOnlyInThePersistentDirectoryAreRegistered) {
  // After these moves lua_misc exists only under P while lua_comm stays under S, so the start has
  // to draw on both directories.
  fs::rename(dir.path("S/lua/lua_misc.abx"), dir.path("moved.abx"));
  fs::create_directories(dir.path("P/lua"));
  fs::rename(dir.path("moved.abx"), dir.path("P/lua/lua_misc.abx"));
  LuaManager* m = LuaManager::Instance();
  EXPECT_TRUE(m->loader()->HasBundle("lua_misc"));
  EXPECT_EQ(logs.count("Test>> Main ran hello"), 1);
}

TEST_F(LuaManagerTest, DevicePlatformsReadTheStoreFirst) {
  engine().application().platform = engine::RuntimePlatform::Android;
  build("P/lua");
  // With S/lua gone the scripts can come only from P/lua, which must also be the single search
  // path.
  fs::remove_all(dir.path("S/lua"));
  LuaManager::Instance();
  EXPECT_EQ(logs.count("Test>> Main ran hello"), 1);
  EXPECT_EQ(LuaManager::Instance()->loader()->searchPaths(),
            std::vector<std::string>{dir.path("P") + "/lua"});
}

TEST_F(LuaManagerTest, FacadeCallsAndMisses) {
  LuaManager* m = LuaManager::Instance();
  m->DoLuaString("Shop = {Total = function(a, b) return a * b end}", "setup");
  // A dotted name is followed through tables: Total is looked up in the global Shop, and 3 * 4
  // gives 12. A missing field and a missing global both give an empty optional.
  EXPECT_EQ(m->CallFunction("Shop.Total", {3, 4})->at(0), 12);
  EXPECT_FALSE(m->CallFunction("Shop.Nothing", {}).has_value());
  EXPECT_FALSE(m->CallFunction("NoSuchFunction").has_value());
  EXPECT_EQ(eval(m, R"(require("cjson").encode({1, 2}))"), "[1,2]");
  // Plain cjson raises on malformed text, while cjson.safe returns nil, so the broken input goes
  // to the safe variant.
  EXPECT_EQ(eval(m, R"(require("cjson.safe").decode("{bad") == nil)"), true);
  // cjson already answered above, so this checks that opening the libraries on a running state
  // keeps them usable.
  m->OpenLibs();
  EXPECT_EQ(eval(m, R"(require("cjson").decode('{"a":3}').a)"), 3);
  m->DoLuaString("garbage = {} for i = 1, 1000 do garbage[i] = {} end garbage = nil");
  m->LuaGC();
  // A missing file raises to the C++ caller, unlike a missing function, which CallFunction reports
  // by an empty result.
  EXPECT_THROW(m->DoFile("Comm/Missing"), luabind::LuaError);
  // Scripts may close the host; it happens between frames, not under the running script.
  m->DoLuaString("LuaManager.Instance:Close()");
  EXPECT_TRUE(m->Lua());
  step();
  EXPECT_FALSE(m->Lua());
}

// A failing Main is reported with its traceback; the looper still runs whatever the game
// registered before the failure, and the host can tell whether anything was.
TEST_F(LuaManagerTest, FailedMainIsReportedAndLeavesItsFrameWorkRunning) {
  struct Case {
    const char* name;
    const char* main;
    const char* message;
    bool frameWork;
  };
  // A table as error value has no text, so its message is what tostring prints, with an address
  // that varies; only the "table: " part is matched. The chunk that does not compile is recognised
  // by its file name.
  const Case cases[] = {
      {"raises", "function Main() error('main broke') end", "main broke", false},
      {"raises a table", "function Main() error({code = 3}) end", "table: ", false},
      {"does not compile", "function Main( end", "Comm/Main.lua", false},
      {"registered work first",
       "function Main() UpdateBeat:Add(function() ticks = (ticks or 0) + 1 end) error('late failure') end",
       "late failure", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The start reads the bundles, so each round rewrites and rebuilds them before it calls
    // Instance.
    write("Comm/Main.lua", c.main);
    build("S/lua");
    // A capture per round keeps messages of earlier rounds from satisfying the checks.
    engine::LogCapture captured;
    LuaManager* m = LuaManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->mainError().find(c.message), std::string::npos) << m->mainError();
    EXPECT_TRUE(captured.containsAt(LogLevel::Exception, "LuaManager>> Main failed"));
    // A chunk that does not compile never runs, so no traceback is demanded for it.
    EXPECT_TRUE(captured.contains("stack traceback") || std::string(c.name) == "does not compile");
    EXPECT_EQ(m->HasFrameWork(), c.frameWork);
    step(3);
    if (c.frameWork) {
      // The handler was added before Main raised; called once per frame, it reaches 3 after three
      // steps.
      EXPECT_EQ(eval(m, "ticks"), 3);
    }
    // Destroyed immediately, because the next round calls Instance without a frame in between.
    engine::DestroyImmediate(m->sceneObject());
  }
}

TEST_F(LuaManagerTest, ScriptsReachCallFunctionRequireFileAndUtilCallMethod) {
  LuaManager* m = LuaManager::Instance();
  EXPECT_TRUE(m->mainError().empty());
  m->DoLuaString(R"(
    Game = {Add = function(a, b) return a + b, 'sum' end, count = 0}
    function Game.Bump() Game.count = Game.count + 1 end
  )");
  struct Case {
    const char* expression;
    Value expected;
  };
  // Results come back as a list indexed from 1: 2 and 3 give 5 at [1] and the text sum at [2]. A
  // missing function gives nil rather than an empty list. Comparing RequireFile with require tests
  // table identity, so both must return the same loaded module.
  const Case cases[] = {
      {"LuaManager.Instance:CallFunction('Game.Add', {2, 3})[1]", 5},
      {"LuaManager.Instance:CallFunction('Game.Add', {2, 3})[2]", "sum"},
      {"LuaManager.Instance:CallFunction('Game.Missing') == nil", true},
      {"LuaManager.Instance:RequireFile('ui/panels/shop').price", 5},
      {"LuaManager.Instance:RequireFile('ui/panels/shop') == require('ui/panels/shop')", true},
      {"Scriptory.Pimo.Util.CallMethod('Game', 'Add', {4, 5})[1]", 9},
      {"(function() Scriptory.Pimo.Util.CallMethod('Game', 'Bump') return Game.count end)()", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(eval(m, c.expression), c.expected);
  }
  EXPECT_EQ(sprout::Util::CallMethod("Game", "Add", {1, 1}), Value(engine::ValueList{2, "sum"}));
  m->Close();  // the toolbox must not reach a closed state
  EXPECT_TRUE(sprout::Util::CallMethod("Game", "Add", {1, 1}).isNil());
  // Runs with the state already closed; the check is that it returns.
  sprout::Util::ClearMemory();
}

TEST_F(LuaManagerTest, StartBundleOrderAndKeys) {
  const std::vector<std::string> expected{"lua/lua.abx",
                                          "lua/lua_math.abx",
                                          "lua/lua_system.abx",
                                          "lua/lua_system_reflection.abx",
                                          "lua/lua_engineengine.abx",
                                          "lua/lua_misc.abx",
                                          "lua/lua_cjson.abx",
                                          "lua/lua_comm.abx"};
  EXPECT_EQ(LuaManager::StartBundles(), expected);
  // The key is the file name without directory and extension, in lower case.
  EXPECT_EQ(sprout::LuaLoader::KeyOfBundleFile("lua/Lua_System_Reflection.abx"), "lua_system_reflection");
  // Directories are joined by underscores behind the prefix lua, and a script without a directory,
  // such as Define, belongs to plain lua. The asset name uses only the last part of the path.
  EXPECT_EQ(luabind::LuaFileLoader::BundleKeyFor("ui/panels/shop.lua"), "lua_ui_panels");
  EXPECT_EQ(luabind::LuaFileLoader::AssetNameFor("ui/panels/shop"), "shop.lua.bytes");
  EXPECT_EQ(luabind::LuaFileLoader::BundleKeyFor("Define"), "lua");
}

// Reads the sample package from the build directory, while the other three paths lie in a
// temporary directory.
class SampleGameTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    std::string sample = std::string(SPROUT_BINARY_DIR) + "/sample/package";
    engine().application().paths().Set({sample, dir.path("P"), dir.path("cache"), dir.path("data")});
  }
  // The guard matters because Instance would otherwise start a host just to destroy it. The member
  // dir is deleted only after this, when the fixture itself goes.
  void TearDown() override {
    if (LuaManager::IsInited()) engine::DestroyImmediate(LuaManager::Instance()->sceneObject());
  }
  testing_support::TempDir dir;
};

TEST_F(SampleGameTest, StartsFromItsEightBundlesAndForwardsLevelLoads) {
  engine::LogCapture logs;
  LuaManager* m = LuaManager::Instance();
  EXPECT_TRUE(logs.contains("Sample>> Lua main started"));
  EXPECT_EQ(m->loader()->bundles().size(), 8u);
  // Forty frames of 0.02 s are 0.8 s of game time, enough for the game to ask for its home screen.
  step(40, 0.02);
  // Nothing is installed in this store, so the home screen cannot show; the game says so and waits.
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "mainapp/mainapp_home.abx is missing"));
  EXPECT_FALSE(engine().quitRequested());
  engine().scenes().SetBuildScenes({{"Game", nlohmann::json::parse(R"({"objects": []})")}});
  engine().scenes().LoadSceneNow("Game");
  EXPECT_TRUE(logs.contains("Sample>> level loaded: Game"));
}

}  // namespace
