// The launch as the first scene runs it: the built sample package installed into a fresh store,
// the sample's content server on loopback, a simulated device answering (or not) the network
// check, and the engine on its manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "shell/MainAppLaunchController.h"
#include "shell/MainAppLaunchPageManager.h"
#include "shell/MainAppLoadingPage.h"
#include "luahost/LuaManager.h"
#include "luahost/PimoMessenger.h"
#include "platform/DeviceFixture.h"
#include "resources/AssetBundleManager.h"
#include "shell/GlobalManager.h"
#include "support/FaultServer.h"
#include "support/LogCapture.h"
#include "support/Succeeded.h"
#include "support/StepUntil.h"
#include "support/TempDir.h"
#include "update/AppUpdateAndDownloader.h"
#include "tools/BundlePacker.h"
#include "update/ListingSignature.h"

namespace {
namespace fs = std::filesystem;
using namespace sprout;
using Kind = UpdateOutcome::Kind;

const std::string kSample = std::string(build_settings::kBinaryDir) + "/sample";

class LaunchTest : public testing_support::DeviceTest {
 protected:
  LaunchTest() {
    fs::copy(kSample + "/server", server.folder(), fs::copy_options::recursive);
    auto& app = engine().application();
    app.screenWidth = 720;
    app.screenHeight = 1280;
    app.paths().Set({kSample + "/package", dir.path("store"), dir.path("cache"), dir.path("data")});
    fs::create_directories(dir.path("store"));
    const std::string base = server.url("");
    AppUpdateAndDownloader* updater = AppUpdateAndDownloader::Instance();
    updater->UseEndpoints(ServerList::Endpoints{base, base + "file/zq904/", base});
    updater->updateEnded.Subscribe([this](const UpdateOutcome& o) { updates.push_back(o.kind); });
  }
  void TearDown() override {
    if (LuaManager::IsInited()) engine::DestroyImmediate(LuaManager::Instance()->sceneObject());
    DeviceTest::TearDown();
  }

  // A device whose SDK never answers the network check.
  void startSilentDevice() {
    SdkProfile silent;
    silent.answersNetworkCheck = false;
    startDevice(silent);
  }
  // The first scene: a camera and the page manager.
  void startLaunch() {
    engine::SceneObject::Create("Main Camera")->AddComponent<engine::Camera>();
    manager = engine::SceneObject::Create("LaunchPageManager")->AddComponent<MainAppLaunchPageManager>();
    manager->launchPageOpened.Subscribe([this](MainAppLaunchController& page) {
      engine::Handle<MainAppLaunchController> handle(&page);
      page.loadFinished.Subscribe([this, handle](bool timeOut, const std::string& reason) {
        // The game removes the page once its home screen shows, so what matters is noted now.
        MainAppLaunchController* p = handle.get();
        finishes.push_back({timeOut, reason, engine().time().time, p && p->luaCom.get() && p->luaCom.get()->activeSelf(),
                            p && p->_updateTimeOut, LuaManager::IsInited()});
      });
    });
  }
  MainAppLaunchController* page() { return manager ? manager->launchPage() : nullptr; }
  // Steps until the launch ends, checking on every frame that the bar never moves back.
  bool runUntilFinished(double limitSeconds = 20) {
    float shown = 0;
    return testing_support::StepUntil(
        engine(),
        [&] {
          if (MainAppLaunchController* p = page()) {
            EXPECT_GE(p->progress, shown);
            shown = p->progress;
          }
          return !finishes.empty();
        },
        limitSeconds);
  }
  // Every "home_loading_finish" the SDK was sent, as the call's readable arguments.
  std::vector<std::string> loadingFinishEvents() {
    std::vector<std::string> out;
    for (const SdkCall& call : sdk().calls()) {
      std::string args;
      for (const auto& a : call.args) args += a.describe() + " ";
      if (args.find("home_loading_finish") != std::string::npos) out.push_back(args);
    }
    return out;
  }
  int serverRequests() {
    int n = 0;
    for (const char* path : {"file/zq904/ios/test/2/mainapp.zip.txt", "ios/test/2/mainapp.zip.txt",
                             "file/zq904/android/test/2/mainapp.zip.txt", "android/test/2/mainapp.zip.txt",
                             "file/zq904/android/test/2/mainapp.txt", "file/zq904/ios/test/2/mainapp.txt"})
      n += server.requestCount(path);
    return n;
  }
  // The server lists exactly what the package installs: nothing to update.
  void serveThePackagedListing() {
    ListingSignature::SetTrustedKey("");
    for (const auto& entry : fs::recursive_directory_iterator(server.folder()))
      if (entry.path().filename() == "mainapp.txt")
        fs::copy_file(kSample + "/package/mainapp.txt", entry.path(), fs::copy_options::overwrite_existing);
  }

  struct Finish {
    bool timeOut;
    std::string reason;
    double at;
    bool luaComOn;
    bool timeLimitRunning;
    bool luaStarted;
  };
  testing_support::FaultServer server;
  testing_support::TempDir dir;
  MainAppLaunchPageManager* manager = nullptr;
  std::vector<Kind> updates;
  std::vector<Finish> finishes;
};

TEST_F(LaunchTest, AnUpdateIsCheckedAgainThenTheGameStartsNormally) {
  startLaunch();
  ASSERT_TRUE(runUntilFinished());
  EXPECT_EQ(updates, (std::vector<Kind>{Kind::Updated, Kind::NoUpdate}));
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_FALSE(finishes[0].timeOut);
  EXPECT_EQ(finishes[0].reason, "normal");
  ASSERT_EQ(loadingFinishEvents().size(), 1u);
  EXPECT_NE(loadingFinishEvents()[0].find("reason=normal"), std::string::npos) << loadingFinishEvents()[0];
  // luaCom is on and its component started the game.
  EXPECT_TRUE(finishes[0].luaComOn);
  EXPECT_TRUE(finishes[0].luaStarted);
  EXPECT_FALSE(finishes[0].timeLimitRunning);
}

TEST_F(LaunchTest, NothingNewOnTheServerIsOneNoUpdateAndNormal) {
  serveThePackagedListing();
  startLaunch();
  ASSERT_TRUE(runUntilFinished());
  EXPECT_EQ(updates, std::vector<Kind>{Kind::NoUpdate});
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0].reason, "normal");
}

TEST_F(LaunchTest, NoReachabilityFailsWithoutAskingTheServer) {
  SdkProfile offline;
  offline.networkAvailable = false;
  startDevice(offline);
  startLaunch();
  ASSERT_TRUE(runUntilFinished());
  EXPECT_EQ(serverRequests(), 0);
  EXPECT_TRUE(updates.empty());
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0].reason, "fail");
  EXPECT_TRUE(finishes[0].luaStarted);
}

TEST_F(LaunchTest, AnSdkThatNeverAnswersTimesOutAfterTwentyFiveSecondsOfEngineTime) {
  startSilentDevice();
  startLaunch();
  ASSERT_TRUE(testing_support::StepUntil(engine(), [&] { return page() && page()->_updateTimeOut; }));
  const double limitStart = engine().time().time;
  ASSERT_TRUE(runUntilFinished(30));
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_TRUE(finishes[0].timeOut);
  EXPECT_EQ(finishes[0].reason, "timeout");
  EXPECT_NEAR(finishes[0].at - limitStart, MainAppLaunchController::kTimeLimit, 0.05);
  EXPECT_EQ(serverRequests(), 0);
  EXPECT_TRUE(finishes[0].luaStarted);
}

TEST_F(LaunchTest, ALateNetworkAnswerStillUpdatesAndEndsTheLaunchASecondTime) {
  startSilentDevice();
  serveThePackagedListing();
  startLaunch();
  // Without a game that would take the page down, the page is still there when the answer comes.
  ASSERT_TRUE(testing_support::StepUntil(engine(), [&] { return page() != nullptr; }));
  page()->luaCom = {};
  ASSERT_TRUE(runUntilFinished(30));
  sdk().Send("[PluginManager]", "OnNetworkIsReady", "true");
  ASSERT_TRUE(testing_support::StepUntil(engine(), [&] { return finishes.size() == 2; }));
  EXPECT_EQ(finishes[1].reason, "normal");
  EXPECT_EQ(loadingFinishEvents().size(), 2u);
}

TEST_F(LaunchTest, TheLoadingPageTearsDownTheGameAndStartsItAgain) {
  serveThePackagedListing();
  startLaunch();
  ASSERT_TRUE(runUntilFinished());
  ASSERT_TRUE(LuaManager::IsInited());
  const auto first = LuaManager::Instance()->id();  // ids are never reused
  AssetBundleManager* bundles = AssetBundleManager::Instance();
  ASSERT_NE(bundles->GetAssetBundle(MainAppLaunchPageManager::kLaunchBundle), nullptr);
  PimoMessenger::AddListener("sample_event", PimoMessenger::Listener<>([] {}));

  engine::SceneObject::Create("LoadingPage")->AddComponent<MainAppLoadingPage>();
  const double pageAt = engine().time().time;
  step();
  EXPECT_EQ(bundles->GetAssetBundle(MainAppLaunchPageManager::kLaunchBundle), nullptr);
  EXPECT_NE(bundles->GetAssetBundle(MainAppLaunchController::kMusicBundle), nullptr);
  EXPECT_FALSE(PimoMessenger::HasEventListener("sample_event"));
  EXPECT_FALSE(LuaManager::IsInited());

  // The loading page shows, fades its block, then its "Script" object starts a fresh Lua host.
  engine::SceneObject* loading = nullptr;
  ASSERT_TRUE(testing_support::StepUntil(engine(), [&] {
    return (loading = engine::SceneObject::Find(MainAppLoadingPage::kLoadingObjectName)) != nullptr;
  }));
  engine::SceneObject* script = loading->transform()->Find("Script")->sceneObject();
  EXPECT_FALSE(script->activeSelf());
  // Only the "Script" object's component asks for a Lua host now (the restarted game then takes
  // the loading page down itself).
  ASSERT_TRUE(testing_support::StepUntil(engine(), [] { return LuaManager::IsInited(); }));
  EXPECT_GE(engine().time().time - pageAt, 0.4 - 0.02);  // 0.1 s of delay and 0.3 s of fade, at least
  EXPECT_NE(LuaManager::Instance()->id(), first);
  EXPECT_TRUE(LuaManager::Instance()->Lua()->isOpen());
}

// A normal run places no global manager in a scene: the launch makes it, so its settings apply
// and the SDK's foreground reports reach "[GlobalManager]".
TEST_F(LaunchTest, TheLaunchMakesTheGlobalManagerThatTakesTheForegroundReports) {
  serveThePackagedListing();
  engine().application().targetFrameRate = 30;
  engine().application().multiTouchEnabled = true;
  startLaunch();
  ASSERT_TRUE(runUntilFinished());
  ASSERT_TRUE(GlobalManager::IsInited());
  EXPECT_EQ(engine().application().targetFrameRate, 60);
  EXPECT_FALSE(engine().application().multiTouchEnabled);
  int resumed = 0;
  GlobalManager::Instance()->onAppResume.Subscribe([&] { ++resumed; });
  engine::LogCapture log;
  sdk().Send(GlobalManager::kObjectName, "OnApplicationWillEnterForeground", "");
  step(2);
  EXPECT_EQ(resumed, 1);
  EXPECT_FALSE(log.contains("SubstituteSdk: no scene object"));
}

// A loading page whose "Block" has no image still switches "Script" on, which restarts the game.
TEST_F(LaunchTest, ALoadingPageWithoutABlockImageStillStartsTheGame) {
  serveThePackagedListing();
  startLaunch();
  ASSERT_TRUE(runUntilFinished());
  const fs::path source = dir.path("loading_src");
  fs::create_directories(source);
  std::ofstream(source / "LoadingCanvas.template.json") << R"({"name": "LoadingCanvas", "rect": true,
    "components": [{"type": "Engine.Canvas"}],
    "children": [{"name": "Block", "active": false, "rect": true},
                 {"name": "Script", "active": false,
                  "components": [{"type": "LuaComponent", "fields": {"luaPath": "Comm/ReturnScript"}}]}]})";
  // The store's copy wins over the package's.
  fs::create_directories(dir.path("store/mainapp"));
  ASSERT_TRUE(testing_support::Succeeded(
      tools::PackBundle(source, dir.path("store/") + MainAppLoadingPage::kLoadingBundle)));

  engine::SceneObject::Create("LoadingPage")->AddComponent<MainAppLoadingPage>();
  step();
  EXPECT_FALSE(LuaManager::IsInited());
  bool blockShown = false;
  ASSERT_TRUE(testing_support::StepUntil(engine(), [&] {
    if (engine::SceneObject* loading = engine::SceneObject::Find(MainAppLoadingPage::kLoadingObjectName))
      blockShown = loading->transform()->Find("Block")->sceneObject()->activeSelf();
    return LuaManager::IsInited();
  }));
  EXPECT_TRUE(blockShown);
  EXPECT_TRUE(LuaManager::Instance()->Lua()->isOpen());
}

TEST_F(LaunchTest, TallScreensGetTheSmallerReferenceResolution) {
  struct Case {
    int width, height;
    engine::Vector2 reference;
  };
  const Case cases[] = {{1080, 2160, {720, 1280}}, {1080, 1920, {1080, 1920}}, {720, 1280, {1080, 1920}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    engine().application().screenWidth = c.width;
    engine().application().screenHeight = c.height;
    engine::SceneObject* root = engine::SceneObject::Create("Launch", engine::TransformKind::Rect);
    root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    root->AddComponent<MainAppLaunchController>();
    step(2);
    EXPECT_EQ(scaler->referenceResolution.x, c.reference.x);
    EXPECT_EQ(scaler->referenceResolution.y, c.reference.y);
    engine::DestroyImmediate(root);
  }
}

TEST(LaunchControllerTest, TimeSpentIsWholeSecondsRoundedTowardZero) {
  struct Case {
    std::string mark;
    long long now;
    std::string spent;
  };
  const Case cases[] = {{"1000", 8999, "7"}, {"1000", 1999, "0"}, {"1000", 1000, "0"},
                        {"0", 25000, "25"},  {"", 5000, "0"},     {"12x", 5000, "0"}};
  for (const Case& c : cases)
    EXPECT_EQ(MainAppLaunchController::TimeSpent(c.mark, c.now), c.spent) << c.mark << " " << c.now;
}

class ProgressBarTest : public testing_support::EngineTest {};

TEST_F(ProgressBarTest, TheBarApproachesItsTargetAndNeverMovesBack) {
  engine::SceneObject* bar = engine::SceneObject::Create("Bar", engine::TransformKind::Rect);
  auto* image = bar->AddComponent<engine::Image>();
  image->setType(engine::Image::Type::Filled);
  engine::SceneObject* root = engine::SceneObject::Create("Launch");
  auto* page = root->AddComponent<MainAppLaunchController>();
  page->_progressImg = engine::Handle<engine::Image>(image);
  step();
  page->progress = 0.5f;
  page->SetProgress(0.3f, 1);  // a target below the bar: a negative speed leaves it where it is
  image->setFillAmount(0.5f);
  step(30);
  EXPECT_FLOAT_EQ(page->progress, 0.5f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
  page->SetProgress(0.8f, 0.5f);
  step(15);  // a quarter of a second: half way
  EXPECT_NEAR(page->progress, 0.65f, 0.01f);
  step(60);
  EXPECT_FLOAT_EQ(page->progress, 0.8f);  // and it stops at the target
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.8f);
}

}  // namespace
