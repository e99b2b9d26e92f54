#include "platform/substitute/SubstituteSdk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/scene/SceneObject.h"
#include "platform/AdsManagerScript.h"
#include "platform/AndroidHelper.h"
#include "platform/DeviceFixture.h"
#include "platform/PluginManager.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace {
using sprout::SdkProfile;

// Appends "message:argument" to one list shared by all the messages it listens to, so a test sees
// their order as well as their content. The handler captures the name by value because it runs
// after listen() has returned.
class Recorder : public engine::Component {
 public:
  std::vector<std::string> heard;
  void listen(const std::string& message) {
    HandleMessage(message,
                  [this, message](const engine::Value& v) { heard.push_back(message + ":" + v.asString()); });
  }
};

class SubstituteSdkTest : public testing_support::DeviceTest {
 protected:
  Recorder* recorder(const std::string& object, std::initializer_list<const char*> messages) {
    auto* r = engine::SceneObject::Create(object)->AddComponent<Recorder>();
    for (const char* m : messages) r->listen(m);
    return r;
  }
};

TEST_F(SubstituteSdkTest, ProfileErrorsNameTheKey) {
  // Fails and returns the message, so a test can look into it.
  auto failure = [](const std::string& text) {
    auto profile = SdkProfile::FromJson(text);
    // EXPECT is used because an ASSERT macro cannot return from a lambda that yields a string. On
    // an unexpected success the empty string comes back, so the find() checks below fail instead
    // of reading an error that is not there.
    EXPECT_FALSE(profile) << text;
    return profile ? std::string() : profile.error();
  };
  // A root that is not an object is refused. The next three give a string for a flag, an ad key
  // that is not a number, and a message entry without its name.
  failure("[1]");
  EXPECT_NE(failure("{\"isCN\": \"yes\"}").find("isCN"), std::string::npos);
  EXPECT_NE(failure("{\"showAd\": {\"banner\": true}}").find("banner"), std::string::npos);
  failure("{\"messages\": [{\"frame\": 3}]}");
  // Numbers the member cannot hold are errors naming it, not casts.
  for (const char* text :
       {R"({"bannerWidth": 1e300})", R"({"bannerWidth": -1e10})", R"({"bannerWidth": 4294967296})",
        R"({"messages": [{"frame": 1e19, "message": "m"}]})", R"({"grantedPermissions": 1e400})"}) {
    // 4294967296 is 2^32, one more than 32 bits can hold, and 1e19 is beyond a signed 64-bit
    // integer. 1e400 overflows even a double, so there an error quoting the number is accepted in
    // place of the member's name.
    SCOPED_TRACE(text);
    std::string error = failure(text);
    EXPECT_TRUE(error.find("bannerWidth") != std::string::npos || error.find("frame") != std::string::npos ||
                error.find("1e400") != std::string::npos)
        << error;
  }
  auto integral = SdkProfile::FromJson(R"({"bannerWidth": 320.0, "freeSpace": 12})");
  ASSERT_TRUE(integral) << integral.error();
  EXPECT_EQ(integral->bannerWidth, 320);
  auto profile = SdkProfile::FromJson(R"({"isCN": true, "showAd": {"2724": false}, "sdCardPath": null})");
  ASSERT_TRUE(profile);
  EXPECT_TRUE(profile->isCN);
  EXPECT_FALSE(profile->showAd.at(2724));
  EXPECT_TRUE(profile->showAd.at(2720));  // untouched defaults stay
  EXPECT_TRUE(profile->sdCardPathIsNull);
}

TEST_F(SubstituteSdkTest, ScriptedMessagesArriveAtTheirFrame) {
  SdkProfile profile;
  profile.messages.push_back({3, "[GlobalManager]", "OnApplicationWillEnterForeground", "x"});
  startDevice(profile);
  Recorder* r = recorder("[GlobalManager]", {"OnApplicationWillEnterForeground"});
  // Two steps must stay silent and the third delivers, which pins frame 3 from both sides.
  step(2);
  EXPECT_TRUE(r->heard.empty());
  step();
  EXPECT_EQ(r->heard, (std::vector<std::string>{"OnApplicationWillEnterForeground:x"}));
}

TEST_F(SubstituteSdkTest, AcceptedAdsReportTheirLifeAndRefusedOnesNothing) {
  SdkProfile profile;
  profile.adFrames = 2;
  startDevice(profile);
  Recorder* r = recorder("[PluginManager]", {"OnAdsExpanded", "OnRewarded", "OnAdsCollapsed"});
  sprout::AdsManagerScript ads;
  ads.SetGameObjectName("[PluginManager]");
  EXPECT_FALSE(ads.ShowAd(2723));  // cross promotion is refused by default
  EXPECT_TRUE(ads.ShowAd(2724));
  EXPECT_EQ(lastCall().signature, "(I)Z");
  step();
  // A single message after one frame shows that the refused 2723 sent nothing and that the reward
  // comes later than the opening.
  ASSERT_EQ(r->heard.size(), 1u);
  EXPECT_NE(r->heard[0].find("\"ad_type\":2724"), std::string::npos);
  step(3);
  ASSERT_EQ(r->heard.size(), 3u);
  EXPECT_EQ(r->heard[1].rfind("OnRewarded:", 0), 0u);
  EXPECT_EQ(r->heard[2].rfind("OnAdsCollapsed:", 0), 0u);
  EXPECT_EQ(ads.GetBannerSize(), (engine::Vector2{640, 100}));
}

TEST_F(SubstituteSdkTest, WrongSignatureOrUnknownClassIsALookupError) {
  auto& bridge = sdk();
  engine::JavaObject internal = sprout::AndroidHelper::getInternalAndroidObject();
  // One int argument and a void return ask for the signature (I)V, and the name alone is not
  // enough to match. The field lookup below states a type in the same way.
  EXPECT_THROW(bridge.Call(internal, "popAlertDialog", engine::JavaType::Void, {engine::JavaValue::Int(1)}),
               engine::JavaLookupError);
  EXPECT_THROW(bridge.FindClass("com.common.android.Nope"), engine::JavaLookupError);
  EXPECT_THROW(bridge.GetStaticObject(sprout::AndroidHelper::kInternalClass, "instance", "java.lang.Object"),
               engine::JavaLookupError);
}

TEST_F(SubstituteSdkTest, SdkLogRecordsCallsAndMessages) {
  testing_support::TempDir dir;
  std::string logPath = dir.path("sdk.log");
  {
    sprout::SubstituteSdk sdk(engine(), {}, logPath);
    engine().application().javaBridge = &sdk;
    recorder("[PluginManager]", {});
    auto ready = sprout::AndroidHelper::getTalSdkObject();
    sprout::AndroidHelper::Call(ready, "engineIsReady", engine::JavaType::Void);
    step();
  }
  std::string text = testing_support::ReadFile(logPath);
  EXPECT_NE(text.find("call com.common.android.utils.TalSDK.engineIsReady()V"), std::string::npos);
  EXPECT_NE(text.find("send [PluginManager] OnNetworkIsReady"), std::string::npos);
  EXPECT_EQ(engine().application().javaBridge, nullptr);  // the bridge unregisters itself
}

}  // namespace

namespace {

// A simulated device's SDK log names every call of the rating, sharing, news, more-games and crash
// report paths with its Java signature.
TEST_F(SubstituteSdkTest, TheLogShowsEachServiceCallWithItsSignature) {
  testing_support::TempDir dir;
  std::string logPath = dir.path("sdk.log");
  {
    SdkProfile profile;
    profile.isRate = true;
    sprout::SubstituteSdk sdk(engine(), profile, logPath);
    // Set before PluginManager::Instance(), so that whatever the plugins call reaches this SDK and
    // its log.
    engine().application().javaBridge = &sdk;
    auto* plugins = sprout::PluginManager::Instance();
    plugins->HasRated();
    plugins->rateTool()->OpenUrl("https://example.org/");
    plugins->sharePlugin()->ShareToTwitter("hi", "/pic.png");
    plugins->newsBlast()->StartNews(false);
    plugins->moreGame()->show(0);
    plugins->moreGame()->getIconsPath();
    plugins->internalSDk()->RecordCustomException("Name", "message", "A.B ()");
    step();
    // Destroyed while the SDK still exists, so the plugins do not outlive the bridge they call.
    engine::DestroyImmediate(plugins->sceneObject());
  }
  std::string text = testing_support::ReadFile(logPath);
  for (const char* line :
       {"call com.common.android.InternalInterfaceManager.isRate()Z [] -> true",
        "call com.common.android.InternalInterfaceManager.openUrl(Ljava/lang/String;)V",
        "call com.common.android.InternalInterfaceManager.sendEmailAndFilePic(Ljava/lang/String;Ljava/lang/"
        "String;Ljava/lang/String;)V",
        "call com.common.android.InternalInterfaceManager.doNewsBlast()V",
        "call com.common.android.moregame.MoreGames.show(I)V",
        "call com.common.android.moregame.MoreGames.getIconsPathForEngine3D()Ljava/lang/String;",
        "call com.common.android.InternalInterfaceManager.recordEngineException(Ljava/lang/String;Ljava/lang/"
        "String;Ljava/lang/String;)V",
        "send [MoreGameButton] OnMoreGameDidAppear"}) {
    SCOPED_TRACE(line);
    EXPECT_NE(text.find(line), std::string::npos) << text;
  }
}

}  // namespace
