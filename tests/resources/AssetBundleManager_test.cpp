/*
 * Checks loading asset bundles by URL, together with the dependencies named in their folder's
 * manifest. The fixture points the engine at a temporary directory, where bundle() packs small
 * bundles and manifest() then records what they depend on. A test calls LoadAsset, steps frames
 * until the callbacks have run, and looks at which bundles are open, which loads are pending and
 * what was logged. Where a manifest is used, the bundles must be laid down before it, and it
 * before the load. Disposal, scene changes and access from scripts are covered too.
 */
#include "resources/AssetBundleManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/ScriptFixture.h"
#include "support/LogCapture.h"
#include "support/Succeeded.h"
#include "support/TempDir.h"
#include "tools/BundlePacker.h"

namespace {

namespace fs = std::filesystem;
using sprout::AssetBundleManager;
using Names = std::vector<std::string>;

// The members are public because the case table further down calls them through a reference to
// this class, which C++ does not allow for protected members from a derived test.
class AssetBundleManagerTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    // Set before the instance is fetched, so the manager starts with these folders. Bundles are
    // laid in "package" and "store".
    engine().application().paths().Set({.packageFolder = dir.path("package"),
                                        .persistentDataPath = dir.path("store"),
                                        .temporaryCachePath = dir.path("cache"),
                                        .dataFolder = dir.path("data")});
    manager = AssetBundleManager::Instance();
  }

  // A bundle at <root>/<url> whose text asset "id.txt" holds `id`, listing `deps` (relative to its
  // folder) as dependencies.
  void bundle(const std::string& root, const std::string& url, const std::string& id,
              const Names& deps = {}) {
    fs::path src = dir.path("src/" + root + "/" + url);
    // Emptied first, so laying the same URL again replaces the old contents.
    fs::remove_all(src);
    fs::create_directories(src);
    std::ofstream(src / "id.txt") << id;
    std::ofstream out(src / "bundle.deps");
    for (const std::string& d : deps) out << d << "\n";
    // Closed before packing, as the buffered dependency lines might otherwise not be on disk yet.
    // The stream for id.txt is a temporary and closes at the end of its statement.
    out.close();
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(testing_support::Succeeded(tools::PackBundle(src, dir.path(root + "/" + url))));
  }
  // The folder's manifest bundle, named after the folder.
  void manifest(const std::string& root, const std::string& folder) {
    // Built from what lies in the folder at this moment, so call it after bundle(). For "mainapp"
    // it writes mainapp/mainapp.
    fs::path base = dir.path(root + "/" + folder);
    std::string name = fs::path(folder).filename().string();
    ASSERT_TRUE(testing_support::Succeeded(tools::BuildManifest(base, base / name)));
  }
  static std::string idOf(const AssetBundleManager::BundlePtr& b) {
    auto text = b ? b->LoadText("id.txt") : nullptr;
    return text ? text->text() : "<none>";
  }
  // Gives up silently after the given number of frames, so the caller has to check the condition
  // afterwards.
  void stepUntil(const std::function<bool()>& done, int frames = 50) {
    for (int i = 0; i < frames && !done(); ++i) step();
  }

  testing_support::TempDir dir;
  AssetBundleManager* manager = nullptr;
  engine::LogCapture log;
};

TEST_F(AssetBundleManagerTest, ManifestUrlIsTheFolderNamedAfterItself) {
  struct Case {
    const char* bundle;
    const char* manifest;
  };
  // The last folder name is repeated: a/b/c.abx lies in a/b, so its manifest is a/b/b. Double
  // slashes collapse, and a URL without a folder falls back to StreamingAssets.
  for (const Case& c :
       {Case{"mainapp/mainapp_bgm2.abx", "mainapp/mainapp"}, Case{"a/b/c.abx", "a/b/b"},
        Case{"a//b/c.abx", "a/b/b"}, Case{"x.abx", "StreamingAssets"}, Case{"/x.abx", "StreamingAssets"}}) {
    SCOPED_TRACE(c.bundle);
    EXPECT_EQ(AssetBundleManager::GetManifestUrlByBundleUrl(c.bundle), c.manifest);
  }
}

TEST_F(AssetBundleManagerTest, CallersOfALoadingBundleShareOneLoadAndAreAnsweredLastFirst) {
  bundle("package", "mainapp/shared.abx", "shared");
  bundle("package", "mainapp/x.abx", "x", {"shared.abx"});
  manifest("package", "mainapp");

  std::vector<std::string> answers;
  // Three spellings of one URL. Case is ignored, so they join one load, and their callbacks are
  // answered like a stack: 3, 2, 1.
  manager->LoadAsset("MainApp/X.abx", [&](auto b) { answers.push_back("1:" + idOf(b)); });
  manager->LoadAsset("mainapp/x.abx", [&](auto b) { answers.push_back("2:" + idOf(b)); });
  manager->LoadAsset("mainapp/X.ABX", [&](auto b) { answers.push_back("3:" + idOf(b)); });
  EXPECT_TRUE(answers.empty());  // the dependency is opened and the load waits a frame
  stepUntil([&] { return answers.size() == 3; });
  EXPECT_EQ(answers, (Names{"3:x", "2:x", "1:x"}));
  // The message says that loading succeeded. One line for three callers shows that the load ran
  // once.
  EXPECT_EQ(log.count("AssetBundleManager>>> 加载成功:mainapp/x.abx"), 1);
  EXPECT_EQ(manager->currentCount(), 0);
  EXPECT_EQ(manager->loadingCount(), 0u);

  // Open: answered at once, in the call.
  std::string again;
  manager->LoadAsset("mainapp/x.abx", [&](auto b) { again = idOf(b); });
  // No frame is stepped before this check: a caller must be ready for its callback to run inside
  // LoadAsset when the bundle is already open.
  EXPECT_EQ(again, "x");
  EXPECT_EQ(idOf(manager->GetAssetBundle("MAINAPP/x.abx")), "x");
}

TEST_F(AssetBundleManagerTest, DependenciesOpenFirstOnePerFrameUnderTheirOwnUrls) {
  // a needs b and c, and b needs d. Dependencies are written relative to their folder ("b.abx")
  // and come out as full URLs ("mainapp/b.abx").
  bundle("package", "mainapp/d.abx", "d");
  bundle("package", "mainapp/b.abx", "b", {"d.abx"});
  bundle("package", "mainapp/c.abx", "c");
  bundle("package", "mainapp/a.abx", "a", {"b.abx", "c.abx"});
  manifest("package", "mainapp");

  bool loaded = false;
  std::vector<std::string> openWhenAnswered;
  manager->LoadAsset("mainapp/a.abx", [&](auto) {
    loaded = true;
    // Copied inside the callback, to show what was open at the moment the caller was answered.
    openWhenAnswered = manager->loadedUrls();
  });
  EXPECT_EQ(manager->loadedUrls(), (Names{"mainapp/b.abx"}));  // one per frame
  stepUntil([&] { return loaded; });
  ASSERT_TRUE(loaded);
  // Listed by name, not in opening order: a comes first although it is opened last.
  EXPECT_EQ(openWhenAnswered, (Names{"mainapp/a.abx", "mainapp/b.abx", "mainapp/c.abx", "mainapp/d.abx"}));
  // Includes d, which a reaches only through b.
  EXPECT_EQ(manager->GetDependBundles("mainapp/a.abx"),
            (Names{"mainapp/b.abx", "mainapp/c.abx", "mainapp/d.abx"}));

  std::vector<std::string> order;
  for (const auto& line : log.lines())
    if (line.message.rfind("AssetBundleManager>>> 加载依赖成功:", 0) == 0) order.push_back(line.message);
  // Opened level by level: first b and c, which a names itself, then d, which b names. So d opens
  // after b even though b needs it; the rule is that they are all open before a.
  EXPECT_EQ(order, (Names{"AssetBundleManager>>> 加载依赖成功:mainapp/b.abx",
                          "AssetBundleManager>>> 加载依赖成功:mainapp/c.abx",
                          "AssetBundleManager>>> 加载依赖成功:mainapp/d.abx"}));

  // Disposing a bundle others need leaves them and its dependencies alone.
  auto b = manager->GetAssetBundle("mainapp/b.abx");
  manager->DisposeAsset("mainapp/b.abx");
  // Disposing closes the bundle for whoever still holds a pointer to it: b is not null, but it is
  // no longer valid.
  EXPECT_FALSE(b->IsValid());
  EXPECT_TRUE(log.contains("AssetBundleManager>>> Dispose:mainapp/b.abx"));
  EXPECT_EQ(manager->loadedUrls(), (Names{"mainapp/a.abx", "mainapp/c.abx", "mainapp/d.abx"}));
}

TEST_F(AssetBundleManagerTest, AManifestLoadsAtOnceOrAsALoadAndIsKeptNotOpen) {
  bundle("package", "mainapp/s.abx", "s");
  bundle("package", "mainapp/x.abx", "x", {"s.abx"});
  manifest("package", "mainapp");
  EXPECT_TRUE(manager->GetDependBundles("mainapp/x.abx").empty());  // never loads the manifest
  int called = 0;
  manager->LoadAssetBundleManifest("mainapp/mainapp", [&] { ++called; });
  step(2);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(manager->isManifestLoaded("mainapp/mainapp"));
  EXPECT_TRUE(manager->loadedUrls().empty());  // the manifest bundle was closed, not kept
  EXPECT_EQ(manager->GetDependBundles("mainapp/x.abx"), (Names{"mainapp/s.abx"}));
  manager->LoadAssetBundleManifest("mainapp/mainapp", [&] { ++called; });
  EXPECT_EQ(called, 2);  // loaded already: at once
  // Still one line after two requests, because the second was answered from the kept manifest.
  EXPECT_EQ(log.count("AssetBundleManager>>>>> 加载Manifest成功 :mainapp/mainapp"), 1);

  // A manifest that does not exist is logged as a warning and is not marked as loaded.
  manager->LoadAssetBundleManifest("other/other");
  EXPECT_FALSE(manager->isManifestLoaded("other/other"));
  EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "AssetBundleManager>>> 文件不存在:other/other"));
}

TEST_F(AssetBundleManagerTest, TheStoreCopyWinsOverThePackage) {
  // The same URL lies in both places with different ids, so the text read back tells which file
  // was opened.
  bundle("package", "mainapp/x.abx", "packaged");
  bundle("store", "mainapp/x.abx", "installed");
  std::string id;
  manager->LoadAsset("mainapp/x.abx", [&](auto b) { id = idOf(b); });
  stepUntil([&] { return !id.empty(); });
  EXPECT_EQ(id, "installed");
}

TEST_F(AssetBundleManagerTest, OneSlotLoadsOneBundleAtATime) {
  bundle("package", "mainapp/s.abx", "s");
  bundle("package", "mainapp/a.abx", "a", {"s.abx"});
  bundle("package", "mainapp/b.abx", "b", {"s.abx"});
  manifest("package", "mainapp");
  // With one slot, b has to wait until a is done. The shared dependency stretches a load over more
  // than one frame, so without the limit the two would overlap.
  manager->maxLoadingCount = 1;
  std::vector<std::string> answers;
  int most = 0;
  manager->LoadAsset("mainapp/a.abx", [&](auto) { answers.push_back("a"); });
  manager->LoadAsset("mainapp/b.abx", [&](auto) { answers.push_back("b"); });
  for (int i = 0; i < 20 && answers.size() < 2; ++i) {
    // Sampled before each step, so the state right after the two calls counts as well.
    most = std::max(most, manager->currentCount());
    step();
  }
  EXPECT_EQ(answers, (Names{"a", "b"}));
  EXPECT_EQ(most, 1);
}

TEST_F(AssetBundleManagerTest, AMissingBundleFailsEveryWaiterOnceAndIsTriedAgainLater) {
  bundle("package", "mainapp/s.abx", "s");
  manifest("package", "mainapp");
  int failures = 0;
  int successes = 0;
  // Without a manifest entry nothing waits: the first call fails at once.
  manager->LoadAsset(
      "mainapp/gone.abx", [&](auto) { ++successes; }, [&] { ++failures; });
  manager->LoadAsset(
      "mainapp/gone.abx", [&](auto) { ++successes; }, [&] { ++failures; });
  step(3);
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(successes, 0);
  EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "AssetBundleManager>>> 文件不存在:mainapp/gone.abx"));
  EXPECT_EQ(manager->GetAssetBundle("mainapp/gone.abx"), nullptr);

  // Laid down without rebuilding the manifest, which still has no entry for it. A failure is not
  // remembered: the next call looks for the file again.
  bundle("package", "mainapp/gone.abx", "back");
  manager->LoadAsset(
      "mainapp/gone.abx", [&](auto) { ++successes; }, [&] { ++failures; });
  step(3);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, 2);
}

TEST_F(AssetBundleManagerTest, AMissingOrBrokenDependencyIsSkippedAndACycleFailsEveryWaiterWithOneError) {
  struct Case {
    const char* name;
    const char* folder;
    std::function<void(AssetBundleManagerTest&)> lay;
    bool loads;
    Names lines;      // each written once, at its level
    Names open;       // after the load
  };
  // A folder per case gives each its own manifest, which matters because DisposeAll keeps
  // manifests that are already loaded.
  const Case cases[] = {
      {"missing",
       "m1",
       [](AssetBundleManagerTest& t) {
         t.bundle("package", "m1/gone.abx", "gone");
         t.bundle("package", "m1/x.abx", "x", {"ok.abx", "gone.abx"});
         t.bundle("package", "m1/ok.abx", "ok");
         t.manifest("package", "m1");
         // Removed after the manifest was built, so the manifest still names a file that is no
         // longer there.
         fs::remove(t.dir.path("package/m1/gone.abx"));
       },
       true,
       {"I:AssetBundleManager>>> 加载依赖:m1/gone.abx", "W:AssetBundleManager>>> 文件不存在:m1/gone.abx",
        "I:AssetBundleManager>>> 加载依赖成功:m1/ok.abx", "I:AssetBundleManager>>> 加载成功:m1/x.abx"},
       {"m1/ok.abx", "m1/x.abx"}},
      {"cycle",
       "m2",
       [](AssetBundleManagerTest& t) {
         // x needs p, p needs q, and q needs p again. x is not part of the ring itself, yet its
         // load fails and nothing is left open.
         t.bundle("package", "m2/x.abx", "x", {"p.abx"});
         t.bundle("package", "m2/p.abx", "p", {"q.abx"});
         t.bundle("package", "m2/q.abx", "q", {"p.abx"});
         t.manifest("package", "m2");
       },
       false,
       {"E:AssetBundleManager>>> 加载失败:m2/x.abx: the manifest's dependencies form a cycle: p.abx -> q.abx -> "
        "p.abx"},
       {}},
      {"corrupt",
       "m3",
       [](AssetBundleManagerTest& t) {
         t.bundle("package", "m3/bad.abx", "bad");
         t.bundle("package", "m3/ok.abx", "ok");
         t.bundle("package", "m3/x.abx", "x", {"bad.abx", "ok.abx"});
         t.manifest("package", "m3");
         // Replaces the packed bundle with plain text. The file exists, so the warning is about a
         // failed load and not about a missing file.
         std::ofstream(t.dir.path("package/m3/bad.abx"), std::ios::trunc) << "not a zip";
       },
       true,
       {"I:AssetBundleManager>>> 加载依赖:m3/bad.abx", "W:AssetBundleManager>>> 加载失败:m3/bad.abx",
        "I:AssetBundleManager>>> 加载依赖成功:m3/ok.abx", "I:AssetBundleManager>>> 加载成功:m3/x.abx"},
       {"m3/ok.abx", "m3/x.abx"}},
  };
  // The second round repeats the cases with debug off: the outcome must be the same, without the
  // manager's log lines.
  for (bool debug : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (debug ? "" : " without debug"));
      // Closes what the case before left open, before files of the same names are written again in
      // the second round.
      manager->DisposeAll();
      manager->debug = debug;
      c.lay(*this);
      // Cleared after the files are laid, so the counts cover just the loads below.
      log.clear();
      int failures = 0;
      int successes = 0;
      // Three callers for one load: each gets one answer, while a log line must appear once and
      // not three times.
      for (int i = 0; i < 3; ++i)
        manager->LoadAsset(
            std::string(c.folder) + "/x.abx", [&](auto) { ++successes; }, [&] { ++failures; });
      step(5);
      EXPECT_EQ(failures, c.loads ? 0 : 3);
      EXPECT_EQ(successes, c.loads ? 3 : 0);
      if (debug) {
        for (const std::string& line : c.lines) {
          const engine::LogLevel level = line[0] == 'I'   ? engine::LogLevel::Info
                                         : line[0] == 'W' ? engine::LogLevel::Warning
                                                          : engine::LogLevel::Error;
          EXPECT_EQ(log.count(line.substr(2)), 1) << line;
          EXPECT_TRUE(log.containsAt(level, line.substr(2))) << line;
        }
      } else {
        EXPECT_EQ(log.count("AssetBundleManager"), 0);  // the runtime's own open error may remain
      }
      EXPECT_EQ(manager->loadedUrls(), c.open);
      EXPECT_EQ(manager->currentCount(), 0);
      EXPECT_EQ(manager->loadingCount(), 0u);
    }
  }
}

TEST_F(AssetBundleManagerTest, DisposeAllKeepsOnlyTheExcludedBundles) {
  const Names urls = {"mainapp/mainapp_bgm1.abx", "mainapp/mainapp_bgm2.abx", "mainapp/mainapp_bgm3.abx",
                      "mainapp/mainapp_comm.abx", "mainapp/game.abx"};
  for (const std::string& url : urls) bundle("package", url, url);
  auto loadAll = [&] {
    // A null callback opens the bundle without telling anyone. On the second run the three bgm
    // bundles are still open and are simply asked for again.
    for (const std::string& url : urls) manager->LoadAsset(url, nullptr);
    step(3);
    ASSERT_EQ(manager->loadedUrls().size(), urls.size());
  };
  loadAll();
  auto game = manager->GetAssetBundle("mainapp/game.abx");
  // An exclusion matches part of a URL: "mainapp/mainapp_bgm" keeps bgm1 to bgm3, while
  // mainapp_comm and game are closed.
  manager->DisposeAll(Names{"mainapp/mainapp_bgm"});
  EXPECT_EQ(manager->loadedUrls(),
            (Names{"mainapp/mainapp_bgm1.abx", "mainapp/mainapp_bgm2.abx", "mainapp/mainapp_bgm3.abx"}));
  EXPECT_FALSE(game->IsValid());

  loadAll();
  manager->DisposeAll(Names{});
  EXPECT_TRUE(manager->loadedUrls().empty());
}

TEST_F(AssetBundleManagerTest, ADisposeDuringALoadDropsItsWaitersSilently) {
  bundle("package", "mainapp/s.abx", "s");
  bundle("package", "mainapp/x.abx", "x", {"s.abx"});
  manifest("package", "mainapp");
  int answers = 0;
  // Success and failure count into the same variable, so a 0 at the end shows that neither
  // callback ran.
  manager->LoadAsset(
      "mainapp/x.abx", [&](auto) { ++answers; }, [&] { ++answers; });
  // The dependency keeps the load going after the call returns, which gives DisposeAll something
  // to interrupt.
  EXPECT_EQ(manager->currentCount(), 1);
  manager->DisposeAll();
  step(5);
  EXPECT_EQ(answers, 0);
  // The slot has to be given back too; a count left at 1 would take away from maxLoadingCount for
  // later loads.
  EXPECT_EQ(manager->currentCount(), 0);
  EXPECT_EQ(manager->loadingCount(), 0u);
  EXPECT_TRUE(manager->isManifestLoaded("mainapp/mainapp"));  // manifests stay
  // The manager is usable afterwards.
  manager->LoadAsset("mainapp/x.abx", [&](auto) { ++answers; });
  step(5);
  EXPECT_EQ(answers, 1);
}

TEST_F(AssetBundleManagerTest, OnlyASingleSceneLoadWithTheSwitchOnClosesEverything) {
  bundle("package", "mainapp/x.abx", "x");
  // An empty scene will do, since it is the scene load itself that sets off the disposal.
  engine().scenes().SetBuildScenes({{"Next", nlohmann::json{{"objects", nlohmann::json::array()}}}});
  manager->LoadAsset("mainapp/x.abx", nullptr);
  step();
  ASSERT_NE(manager->GetAssetBundle("mainapp/x.abx"), nullptr);
  engine().scenes().LoadSceneNow("Next");
  EXPECT_NE(manager->GetAssetBundle("mainapp/x.abx"), nullptr);
  // Off until now, so the single load above left the bundle open. The additive load comes next,
  // while there is still a bundle it could wrongly close; the single load comes last because it
  // does close it.
  manager->disposeAssetsOnSceneLoad = true;
  engine().scenes().LoadSceneNow("Next", engine::LoadSceneMode::Additive);
  EXPECT_NE(manager->GetAssetBundle("mainapp/x.abx"), nullptr);
  engine().scenes().LoadSceneNow("Next");
  EXPECT_EQ(manager->GetAssetBundle("mainapp/x.abx"), nullptr);
  EXPECT_TRUE(AssetBundleManager::IsInited());  // the manager itself survives
}

using AssetBundleManagerLuaTest = testing_support::ScriptTest<AssetBundleManagerTest>;

TEST_F(AssetBundleManagerLuaTest, ScriptsLoadBundlesAndReadTheirAssets) {
  bundle("package", "mainapp/x.abx", "from script");
  // The variable ends up as the bundle's text or as "failed", so one value tells which callback
  // ran.
  lua.DoString(R"(
    loaded = nil
    AssetBundleManager.Instance:LoadAsset("mainapp/X.abx", function(b) loaded = b:LoadText("id.txt") end,
                                          function() loaded = "failed" end)
  )");
  step(3);
  auto out = lua.DoString(R"(
    local m = AssetBundleManager.Instance
    local b = m:GetAssetBundle("mainapp/x.abx")
    return loaded, b:IsValid(), #m:GetDependBundles("mainapp/x.abx"), m.maxLoadingCount, b:LoadAsset("id.txt", "text"),
           b:LoadAsset("id.txt", "texture")
  )");
  // A known type that does not fit the asset gives nil, as "texture" did above, but an unknown
  // type name throws.
  EXPECT_THROW(
      lua.DoString(
          "AssetBundleManager.Instance:GetAssetBundle('mainapp/x.abx'):LoadAsset('id.txt', 'picture')"),
      std::exception);
  // The returned values are read after the script state is gone, so they must not depend on it.
  lua.Dispose();
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[4], engine::Value("from script"));
  EXPECT_TRUE(out[5].isNil());
  EXPECT_EQ(out[0], engine::Value("from script"));
  EXPECT_EQ(out[1], engine::Value(true));
  // No manifest was laid, so there are no dependencies to list.
  EXPECT_EQ(out[2].asInt(), 0);
  // Nothing here sets maxLoadingCount, so 5 is the value the manager starts with.
  EXPECT_EQ(out[3].asInt(), 5);
}

}  // namespace
