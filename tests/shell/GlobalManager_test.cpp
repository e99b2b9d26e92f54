/*
 * Checks how the global manager applies its settings and handles a return to the foreground, and
 * how the module manager reports screens and asks for interstitials. The fixture starts a
 * simulated device and registers three empty scenes, so the index of the entered scene can decide
 * whether ads are allowed. Messages go in by SendMessage or from the simulated SDK, and results
 * are read from recorded SDK calls, event counters and the application's settings. The managers
 * live on across scene changes, so tests with several cases reset their state between them.
 */
#include "shell/GlobalManager.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateLoader.h"
#include "platform/AdType.h"
#include "platform/DeviceFixture.h"
#include "platform/PluginManager.h"
#include "shell/ModuleManager.h"

namespace {
using sprout::GlobalManager;
using sprout::ModuleManager;
using sprout::PluginManager;

class ShellManagersTest : public testing_support::DeviceTest {
 protected:
  void SetUp() override {
    sprout::SdkProfile profile;
    // Keeps an accepted ad up for two frames, which the four-frame step at the end of each
    // interstitial case outlasts.
    profile.adFrames = 2;
    startDevice(profile);
    auto empty = nlohmann::json::parse(R"({"objects": []})");
    // The order sets the build index: Launch is 0, Home 1 and Play 2. The tests need Launch to lie
    // below the manager's showBannerSceneIdx and the other two not to.
    engine().scenes().SetBuildScenes({{"Launch", empty}, {"Home", empty}, {"Play", empty}});
  }
  void enterScene(const char* name) { engine().scenes().LoadSceneNow(name); }
  int count(const std::string& method) {
    int n = 0;
    for (const auto& c : sdk().calls()) n += c.method == method;
    return n;
  }
  std::vector<std::string> screens() {
    std::vector<std::string> out;
    for (const auto& c : sdk().calls())
      if (c.method == "sendScreenEvent") out.push_back(c.args[0].asString());
    return out;
  }
  void foreground() {
    GlobalManager::Instance()->sceneObject()->SendMessage("OnApplicationWillEnterForeground", "");
  }
};

TEST_F(ShellManagersTest, CreationAppliesTheFrameRateAndTouchSettingOnce) {
  // Both start opposite to what the manager should set, so the checks cannot pass by chance.
  engine().application().multiTouchEnabled = true;
  engine().application().targetFrameRate = 30;
  GlobalManager* manager = GlobalManager::Instance();
  EXPECT_EQ(manager->sceneObject()->name(), "[GlobalManager]");
  EXPECT_EQ(engine().application().targetFrameRate, 60);
  EXPECT_FALSE(engine().application().multiTouchEnabled);

  // A second manager placed in a later scene goes; the first keeps its settings.
  manager->resumeShowAd = false;
  enterScene("Home");
  auto* other = engine::SceneObject::Create("SceneGlobals");
  // The handle can tell that its object is gone; the plain pointer could not be asked after the
  // step.
  engine::Handle<engine::SceneObject> otherHandle(other);
  auto* second = other->AddComponent<GlobalManager>();
  // Neither this rate nor a fresh resumeShowAd may replace what the first manager set, so the rate
  // must stay at 60.
  second->frameRate = 24;
  step();
  EXPECT_TRUE(otherHandle.isNull());
  EXPECT_EQ(GlobalManager::Instance(), manager);
  EXPECT_FALSE(manager->resumeShowAd);
  EXPECT_EQ(engine().application().targetFrameRate, 60);
}

TEST_F(ShellManagersTest, SettingsOfASceneApplyWhenTheManagerIsCreated) {
  // The template's fields must be in place before the manager applies its settings; otherwise the
  // rate would be the default 60 instead of 30. The object is also renamed from "Globals".
  auto made = engine::TemplateLoader::Instantiate(nlohmann::json::parse(R"({"name": "Globals", "components": [
    {"type": "GlobalManager", "fields": {"frameRate": 30, "multiTouchEnabled": true, "resumeShowAd": false}}]})"));
  ASSERT_TRUE(made) << made.error();
  GlobalManager* manager = GlobalManager::Instance();
  EXPECT_EQ(manager->sceneObject()->name(), "[GlobalManager]");
  EXPECT_EQ(engine().application().targetFrameRate, 30);
  EXPECT_TRUE(engine().application().multiTouchEnabled);
  EXPECT_FALSE(manager->resumeShowAd);
}

TEST_F(ShellManagersTest, ReturnToTheForegroundShowsAnInterstitialOnlyWhenTheRulesAllow) {
  struct Case {
    const char* name;
    const char* scene;
    bool resumeShowAd;
    bool adOnScreen;
    bool interstitialReady;
    bool requested;
  };
  const Case cases[] = {
      {"allowed", "Home", true, false, true, true},
      {"refused by the SDK", "Home", true, false, false, true},
      {"resumeShowAd off", "Home", false, false, true, false},
      {"scene below showBannerSceneIdx", "Launch", true, false, true, false},
      {"a full-screen ad is up", "Play", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enterScene(c.scene);
    GlobalManager* manager = GlobalManager::Instance();
    manager->resumeShowAd = c.resumeShowAd;
    // The manager outlives each case, so handlers of the previous round must go: they refer to
    // counters that no longer exist.
    manager->onAppResume.Clear();
    manager->onInterstitialWillShow.Clear();
    int resumed = 0, willShow = 0;
    manager->onAppResume.Subscribe([&] { ++resumed; });
    manager->onInterstitialWillShow.Subscribe([&] { ++willShow; });
    PluginManager* plugins = PluginManager::Instance();
    plugins->sceneObject()->SendMessage("OnAdsCollapsed", std::string(R"({"ad_type":2722})"));
    if (c.adOnScreen)
      plugins->sceneObject()->SendMessage("OnAdsExpanded", std::string(R"({"ad_type":2723})"));
    sdk().profile().showAd[sprout::AdTypeInterstitialAds] = c.interstitialReady;
    // Cleared after the scene change and the ad messages, so that the counts below cover the
    // foreground message alone.
    sdk().clearRecords();
    engine::LogCapture logs;
    foreground();
    // The resume event comes in every case, whatever happens to the ad. Asking and showing are
    // counted apart: when the SDK refuses, showAd is still called once but onInterstitialWillShow
    // stays silent.
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(count("showAd"), c.requested ? 1 : 0);
    EXPECT_EQ(logs.contains("OnApplicationWillEnterForeground: will show interstitial."), c.requested);
    EXPECT_EQ(willShow, c.requested && c.interstitialReady ? 1 : 0);
    plugins->sceneObject()->SendMessage("OnAdsCollapsed", std::string(R"({"ad_type":2723})"));
    step(4);  // let an accepted interstitial close
  }
}

TEST_F(ShellManagersTest, TheSubstituteSdkReportsReturnsToTheForeground) {
  sprout::SdkProfile profile;
  profile.foregroundFrames = {3};
  startDevice(profile);
  int resumed = 0;
  GlobalManager::Instance()->onAppResume.Subscribe([&] { ++resumed; });
  step(3);
  EXPECT_EQ(resumed, 1);
  // A pause followed by a resume counts as a return too, besides the one the profile schedules for
  // frame 3.
  engine().SetPause(true);
  engine().SetPause(false);
  step();
  EXPECT_EQ(resumed, 2);
}

TEST_F(ShellManagersTest, EnteringAModuleReportsAScreenViewAndMayShowAnInterstitial) {
  enterScene("Launch");
  ModuleManager* modules = ModuleManager::Instance();
  EXPECT_EQ(modules->sceneObject()->name(), "[ModuleManager]");
  EXPECT_FALSE(modules->EnterModule("Paint", true));  // below showBannerSceneIdx: no ad
  EXPECT_FALSE(modules->EnterModule("Paint", true));  // the same module again: nothing
  EXPECT_EQ(screens(), (std::vector<std::string>{"Paint"}));
  EXPECT_EQ(count("showAd"), 0);

  enterScene("Home");
  EXPECT_FALSE(modules->EnterModule("Music", false));
  EXPECT_EQ(count("showAd"), 0);
  // The result tells whether an interstitial was accepted, not whether the module was entered. The
  // showAd count runs on through the test, so 2 after the next call means one more request, this
  // time refused.
  EXPECT_TRUE(modules->EnterModule("Paint", true));
  EXPECT_EQ(count("showAd"), 1);
  sdk().profile().showAd[sprout::AdTypeInterstitialAds] = false;
  EXPECT_FALSE(modules->EnterModule("Music", true));
  EXPECT_EQ(count("showAd"), 2);
  // Each real change of module reports a screen, with or without an ad; the repeated "Paint" at
  // the start added none.
  EXPECT_EQ(screens(), (std::vector<std::string>{"Paint", "Music", "Paint", "Music"}));
  EXPECT_EQ(modules->currentModuleName(), "Music");
}

}  // namespace
