/*
 * Drives the plugin manager on a simulated device from both sides. Calls on the manager are
 * checked against the SDK's record of Java calls, while SDK answers are imitated by sending named
 * messages to the manager's scene object and watching the callbacks. Some answers come from the
 * simulated SDK itself and need step() to run frames first. The manager is a singleton made on
 * first use, so a test that needs a special profile or system language sets it before asking for
 * the manager. Localisation is tested apart from the SDK, through the text tables alone.
 */
#include "platform/PluginManager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/SceneObject.h"
#include "platform/AndroidHelper.h"
#include "platform/DeviceFixture.h"
#include "platform/PERMISSION.h"
#include "support/TempDir.h"

namespace {
using engine::Value;
using sprout::PluginManager;

class PluginManagerTest : public testing_support::DeviceTest {
 protected:
  PluginManager* manager() { return PluginManager::Instance(); }
  // The handler runs inside SendMessage, so a test can check its effect on the next line without
  // stepping a frame.
  void send(const std::string& message, const std::string& arg) {
    manager()->sceneObject()->SendMessage(message, Value(arg));
  }
};

TEST_F(PluginManagerTest, CreationHandsTheObjectNameToTheSdkOnce) {
  PluginManager* first = manager();
  EXPECT_EQ(first->sceneObject()->name(), "[PluginManager]");
  EXPECT_EQ(manager(), first);
  // Two lookups have been made by now, yet one call is recorded: the name is sent on creation and
  // not on each lookup.
  ASSERT_EQ(sdk().calls().size(), 1u);
  EXPECT_EQ(sdk().calls()[0].className, sprout::AndroidHelper::kInternalClass);
  EXPECT_EQ(sdk().calls()[0].method, "setGameObjectName");
  EXPECT_EQ(sdk().calls()[0].args[0].asString(), "[PluginManager]");
}

TEST_F(PluginManagerTest, ASecondManagerDestroysItsOwnObject) {
  // The real manager has to exist first, otherwise the component added below would not be the
  // second one.
  PluginManager* first = manager();
  auto* other = engine::SceneObject::Create("Other");
  other->AddComponent<PluginManager>();
  // A handle can still be asked about the object after its destruction, when the raw pointer would
  // dangle.
  engine::Handle<engine::SceneObject> otherHandle(other);
  step();
  EXPECT_TRUE(otherHandle.isNull());
  EXPECT_EQ(manager(), first);
}

TEST_F(PluginManagerTest, NetworkCallbackIsOneShotAndOnlyTheLatestIsCalled) {
  std::vector<std::string> calls;
  manager()->AddNetworkCheckCallBack([&](std::string a) { calls.push_back("first:" + a); });
  // This replaces the first callback before any answer has arrived. Both registrations send
  // "engineIsReady", so two answers come: the first one uses up the callback and the second finds
  // none, which leaves the single entry "second:true".
  manager()->AddNetworkCheckCallBack([&](std::string a) { calls.push_back("second:" + a); });
  step(3);  // the SDK answers each "engineIsReady"
  EXPECT_EQ(calls, (std::vector<std::string>{"second:true"}));
  send("OnNetworkIsReady", "again");
  EXPECT_EQ(calls.size(), 1u);
  int ready = 0;
  for (const auto& c : sdk().calls()) ready += c.method == "engineIsReady";
  EXPECT_EQ(ready, 2);
}

TEST_F(PluginManagerTest, NotifyEngineIsReadyOffDeviceOnlyLogs) {
  goDesktop();
  engine().application().javaBridge = nullptr;
  // The capture has to exist before the call, or the line would be logged unseen.
  engine::LogCapture logs;
  manager()->NotifyEngineIsReady();
  EXPECT_TRUE(logs.contains("Something is wrong while atempt to notify engine is ready "));
}

TEST_F(PluginManagerTest, OffADeviceTheEnginesReachabilityAnswersTheNetworkCheckBetweenFrames) {
  goDesktop();
  engine().application().javaBridge = nullptr;
  for (auto [reachability, answer] : {std::pair{engine::NetworkReachability::ReachableViaLocalAreaNetwork, "true"},
                                      std::pair{engine::NetworkReachability::NotReachable, "false"}}) {
    engine().application().internetReachability = reachability;
    // The callback holds a reference to this vector, which lives for one pass of the loop, so the
    // answer must arrive before the pass ends. Since the callback is one-shot, nothing calls it
    // after that.
    std::vector<std::string> calls;
    manager()->AddNetworkCheckCallBack([&](std::string a) { calls.push_back(a); });
    EXPECT_TRUE(calls.empty());  // not from inside the call
    step(2);
    EXPECT_EQ(calls, std::vector<std::string>{answer});
  }
}

TEST_F(PluginManagerTest, UserDataCallbackIsOneShot) {
  int called = 0;
  manager()->AddUserDataCallBack([&](std::string) { ++called; });
  send("OnUserDataIsReady", "{}");
  send("OnUserDataIsReady", "{}");
  EXPECT_EQ(called, 1);
}

TEST_F(PluginManagerTest, UpgradeAnswerIsTrueOnlyForExactlyTrue) {
  std::vector<bool> answers;
  manager()->OnUpgradeAction = [&](bool b) { answers.push_back(b); };
  // The comparison is case-sensitive, and text that does not match still produces an answer,
  // false, rather than silence. The callback stays assigned, so five messages give five answers.
  for (const char* text : {"true", "True", "1", "", "TRUE"}) send("OnNeedUpgradeVersion", text);
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(PluginManagerTest, BlowDetectionStates) {
  struct Case {
    const char* name;
    std::string record;
    std::string expected;  // what the callbacks saw
    bool stopsMicrophone;
  };
  // An OK record without a volume reports -100, and a fraction is cut, so 41.7 becomes 41. A state
  // other than OK and BLOWED counts as a failure and also stops the microphone; a record with no
  // state or with broken JSON does neither. The value -3000000000 is below the smallest 32-bit
  // int, -2147483648, and 1e400 is beyond the largest double, about 1.8e308.
  const Case cases[] = {
      {"OK without volume", R"({"state":"OK"})", "blowing:-100", false},
      {"OK with volume", R"({"state":"OK","volume":42})", "blowing:42", false},
      {"blowed", R"({"state":"BLOWED"})", "success", false},
      {"other state", R"({"state":"ERR","error":"no mic"})", "stopped,failed:no mic", true},
      {"no state", R"({"volume":3})", "", false},
      {"not JSON", "volume", "", false},
      {"fractional volume", R"({"state":"OK","volume":41.7})", "blowing:41", false},
      // Numbers an int cannot hold drop the record instead of being cast.
      {"volume beyond int", R"({"state":"OK","volume":1e300})", "", false},
      {"volume below int", R"({"state":"OK","volume":-3000000000})", "", false},
      {"number beyond double", R"({"state":"OK","volume":1e400})", "", false},
      {"nested too deep",
       std::string(R"({"state":"OK","volume":)") + std::string(400, '[') + std::string(400, ']') + "}", "",
       false},
  };
  std::string seen;
  manager()->OnBlowing = [&](int v) { seen += "blowing:" + std::to_string(v); };
  manager()->OnBlowSuccessfully = [&] { seen += "success"; };
  manager()->OnBlowFailed = [&](std::string e) {
    // Looking at the last call from inside the callback proves the order: the microphone is
    // already stopped when the failure is announced. The emptiness check comes first so that
    // lastCall() is asked only when a record exists.
    bool stopped = !sdk().calls().empty() && lastCall().method == "stopCheckingMicrophone";
    seen += (stopped ? "stopped," : "") + std::string("failed:") + e;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    // Without this, the stop call made by the "other state" case would be counted against the
    // cases after it, and the manager's creation call against the first.
    sdk().clearRecords();
    send("MicrophoneStatusInfo", c.record);
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(!sdk().calls().empty(), c.stopsMicrophone);
  }
}

TEST_F(PluginManagerTest, PickedImagePathLosesDoubleSlashes) {
  std::vector<std::string> paths;
  manager()->OnPickImageFromAlbum = [&](std::string p) { paths.push_back(p); };
  send("OnPickImageFinished", R"({"path":"/sdcard//DCIM//a.png"})");
  // An empty message means no picture. The path callback is then not called at all, unlike the
  // texture callback, which gets a null pointer.
  send("OnPickImageFinished", "");
  EXPECT_EQ(paths, (std::vector<std::string>{"/sdcard/DCIM/a.png"}));
}

TEST_F(PluginManagerTest, SelectImageIsAnsweredByTheSubstitute) {
  sprout::SdkProfile profile;
  profile.pickedImage = "/sdcard//pic.png";
  // The profile is given to the device before the manager is first used, and the picked path comes
  // back only once a frame has run.
  startDevice(profile);
  std::string picked;
  manager()->OnPickImageFromAlbum = [&](std::string p) { picked = p; };
  manager()->internalSDk()->pickImageFromAlbum();
  step();
  EXPECT_EQ(picked, "/sdcard/pic.png");
}

TEST_F(PluginManagerTest, FlagsAndEventsFollowTheirMessages) {
  send("NBViewDidShow", "");
  EXPECT_TRUE(manager()->newsblastIsShow());
  for (const char* off : {"NBViewDidNotShow", "NBViewDidClickCancel", "viewDidClickOK"}) {
    // The flag is raised again on each pass, so every one of the closing messages is tested
    // against a flag that is really set.
    send("NBViewDidShow", "");
    send(off, "");
    EXPECT_FALSE(manager()->newsblastIsShow()) << off;
  }
  send("willShowStoreProductViewController", "");
  EXPECT_TRUE(manager()->isShowRate());
  send("dismissedStoreProductViewController", "");
  EXPECT_FALSE(manager()->isShowRate());
  // Each subscriber adds its own mark, so a message wired to the wrong event would change the
  // order or the text. The names differ between the two sides: OnShareSuccessed, for example,
  // raises OnShareDidSuccessed.
  std::string raised;
  manager()->OnShareDidSuccessed.Subscribe([&] { raised += "share+"; });
  manager()->OnShareDidFailed.Subscribe([&] { raised += "share-"; });
  manager()->OnImageSaveSuccessed.Subscribe([&] { raised += "save+"; });
  manager()->OnImageSaveFailed.Subscribe([&] { raised += "save-"; });
  for (const char* m : {"OnShareSuccessed", "OnShareFailed", "OnSaveImageSuccessed", "OnSaveImageFailed"})
    send(m, "");
  EXPECT_EQ(raised, "share+share-save+save-");
}

TEST_F(PluginManagerTest, PermissionRequestAndAnswer) {
  std::vector<std::string> answers;
  manager()->OnPermissionAction = [&](bool granted, std::string code) {
    answers.push_back((granted ? "granted:" : "denied:") + code);
  };
  manager()->RequestPermission();
  const sprout::SdkCall& call = lastCall();
  EXPECT_EQ(call.className, sprout::AndroidHelper::kPermissionClass);
  // The signature stands for an int and a long with no result. The int, 100, returns as text in
  // the answer "granted:100" after the next step; a denial passes its own code, "7", through in
  // the same way.
  EXPECT_EQ(call.signature, "(IJ)V");
  EXPECT_EQ(call.args,
            (std::vector<engine::JavaValue>{engine::JavaValue::Int(100), engine::JavaValue::Long(8388608)}));
  step();
  send("onPermissionDenied", "7");
  EXPECT_EQ(answers, (std::vector<std::string>{"granted:100", "denied:7"}));
}

TEST_F(PluginManagerTest, RestoreCallbacksAreNotCleared) {
  int ok = 0;
  manager()->OnRestoreUserSuccess = [&](std::string) { ++ok; };
  send("OnRestoreUserDataSuccessfully", "x");
  // The same message is sent twice and both are counted, in contrast to the network and user data
  // callbacks, which are dropped after one call.
  send("OnRestoreUserDataSuccessfully", "x");
  EXPECT_EQ(ok, 2);
}

TEST_F(PluginManagerTest, QuitGameCallsTheActivityAndFailsOffAndroid) {
  manager()->QuitGame();
  EXPECT_EQ(lastCall().className, engine::kJavaActivityClass);
  EXPECT_EQ(lastCall().method, "quitGame");
  EXPECT_TRUE(sdk().quitRequested());
  // With no Java bridge the call throws rather than doing nothing, so a caller off Android has to
  // be ready for JavaLookupError.
  engine().application().javaBridge = nullptr;
  EXPECT_THROW(manager()->QuitGame(), engine::JavaLookupError);
}

TEST_F(PluginManagerTest, LocalisationLines) {
  // A line without "=" adds no entry, whether it is short or long, while "c=" adds one with an
  // empty value. The keys are a, b, c and d, with a counted once, so the size is 4; the final line
  // feed adds no empty key.
  std::string text = "a=1\nb=2=3\nc=\nx\nlong line without equals\nd=4\r\na=5\n";
  manager()->LoadLocalization(&text, "unused");
  const auto& table = manager()->localization();
  EXPECT_EQ(table.at("a"), "5");  // a later line overwrites
  EXPECT_EQ(table.at("b"), "2");  // text after a second "=" is lost
  EXPECT_EQ(table.at("c"), "");
  EXPECT_EQ(table.at("d"), "4\r");  // a carriage return stays with the value
  EXPECT_EQ(table.count("x"), 0u);
  EXPECT_EQ(table.size(), 4u);
}

TEST_F(PluginManagerTest, LanguageChoosesTheShippedTable) {
  struct Case {
    const char* lang;
    const char* sdkLanguage;
  };
  PluginManager* m = manager();
  // French has no table of its own here and gets the English text, while both Chinese names share
  // one table. currentLanguage() still gives the name that was asked for, not that of the table
  // used.
  for (const Case& c : {Case{"ChineseTraditional", "zh"}, Case{"French", "en"}, Case{"Chinese", "zh"}}) {
    SCOPED_TRACE(c.lang);
    m->SetLanguage(c.lang);
    EXPECT_EQ(m->currentLanguage(), c.lang);
    // The std::string is needed because comparing two const char pointers with == would compare
    // addresses.
    std::string expected = std::string(c.sdkLanguage) == "zh" ? "网络" : "network";
    EXPECT_NE(m->GetLocalization("Ad_Unlock_NoNetwork").find(expected), std::string::npos);
    EXPECT_FALSE(m->GetLocalization("Ads_loading_problem").empty());
  }
  std::string custom = "Ad_Unlock_NoNetwork=custom\n";
  // The new text is not read at once. The current language is already Chinese from the last case,
  // so the next call changes nothing; only the switch to English loads the custom line.
  m->english = custom;
  m->SetLanguage("Chinese");  // same name: nothing happens
  EXPECT_NE(m->GetLocalization("Ad_Unlock_NoNetwork").find("网络"), std::string::npos);
  m->SetLanguage("English");
  EXPECT_EQ(m->GetLocalization("Ad_Unlock_NoNetwork"), "custom");
  EXPECT_EQ(m->GetLocalization("missing"), "");
}

TEST_F(PluginManagerTest, FirstLookupUsesTheDeviceLanguageOnlyWhenAsked) {
  engine().application().systemLanguage = "ChineseSimplified";
  PluginManager* m = manager();
  m->GetLocalization("Ad_Unlock_NoNetwork");
  // With supportLocalization left at its initial value, the lookup ends in English although the
  // system language is ChineseSimplified.
  EXPECT_EQ(m->currentLanguage(), "English");
  m->SetLanguage("");
  m->supportLocalization = true;
  m->SetLanguage("");  // an empty name always reloads
  EXPECT_EQ(m->currentLanguage(), "");
}

TEST_F(PluginManagerTest, NumbersAreFormattedTheSameInAnyLocale) {
  // The manager is created first so that a locale change made on the way would show.
  // std::to_string follows the C locale and would write a decimal comma there, whereas fmt::format
  // ignores the locale unless told otherwise.
  manager();
  EXPECT_EQ(std::to_string(1.5), "1.500000");
  EXPECT_EQ(fmt::format("{}", 0.25), "0.25");
}

}  // namespace

namespace {
TEST_F(PluginManagerTest, PickedTextureIsDecodedOrNil) {
  testing_support::TempDir dir;
  auto picture = engine::Texture2D::Create(6, 5);
  std::vector<std::uint8_t> png = picture->EncodeToPNG();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a message makes the manager read it.
  std::ofstream(dir.path("p.png"), std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::ofstream(dir.path("bad.png"), std::ios::binary) << "not an image";
  std::vector<int> widths;  // -1: nil
  manager()->OnPickTextureFromAlbum = [&](std::shared_ptr<engine::Texture2D> t) {
    widths.push_back(t ? t->width() : -1);
  };
  send("OnPickImageFinished", "");
  // The double slash also checks that the path is tidied before the file is opened. The width 6
  // differs from the height 5, so swapped dimensions would be noticed.
  send("OnPickImageFinished", "{\"path\":\"" + dir.root() + "//p.png\"}");
  send("OnPickImageFinished", "{\"path\":\"" + dir.path("bad.png") + "\"}");
  send("OnPickImageFinished", "{\"path\":\"" + dir.path("none.png") + "\"}");
  EXPECT_EQ(widths, (std::vector<int>{-1, 6, -1, -1}));
}
}  // namespace
