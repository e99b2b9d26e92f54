/*
 * Checks a facade whose operations mostly become one call on a Java class and which answers with
 * fixed defaults off a device. A table pairs operations with the Java method, signature and
 * arguments they must produce and with their desktop default; two tests walk the same table, one
 * for each platform. The other tests cover behaviour beyond plain forwarding: saving pictures,
 * storing a name, the notch rule and the lookup of Java objects. The substitute SDK records the
 * calls, and its profile supplies the answers.
 */
#include "platform/InternalSDKManagerScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/scene/SceneObject.h"
#include "platform/AndroidHelper.h"
#include "platform/DeviceFixture.h"
#include "platform/OrbInternalAdapter.h"
#include "platform/OrbMoreGamesAdapter.h"
#include "platform/PluginManager.h"
#include "support/TempDir.h"

namespace {
using engine::JavaValue;
using engine::Value;
using sprout::InternalSDKManagerScript;
using S = JavaValue;

constexpr const char* kInternal = sprout::AndroidHelper::kInternalClass;

class InternalSDKManagerScriptTest : public testing_support::DeviceTest {
 protected:
  InternalSDKManagerScript facade;
};

// One facade operation and what it must lead to. The signature is a JNI descriptor, with argument
// types in parentheses and the return type after them: "(I)Ljava/lang/String;" takes an int and
// returns a string.
struct Case {
  const char* method;
  const char* signature;
  std::vector<JavaValue> args;
  // Takes the facade as an argument, so the table can be built without one and run against the
  // facade of the current test.
  std::function<Value(InternalSDKManagerScript&)> call;
  Value offDevice;  // the fixed default; nil for void operations
};

// Names on the two sides often differ, and one operation can lead to two Java methods:
// switchNotificationStatus(true) calls enableNotification, and false calls disableNotificaton.
// Java methods are looked up by these strings, so they must match letter for letter, odd spellings
// included.
std::vector<Case> facadeCases() {
  using F = InternalSDKManagerScript;
  // Turns a void operation into one that returns an empty Value, so that it fits the call field
  // and equals the nil default. The inner lambda holds its own copy of f, because the argument is
  // gone by the time the row is run.
  auto v = [](std::function<void(F&)> f) {
    return [f](F& s) -> Value {
      f(s);
      return {};
    };
  };
  // Three rows stand out from their neighbours. Off a device isTestMode is true and
  // getAppStoreName is "AppStore", where similar operations give false and an empty string.
  // goToAppStore returns a bool although its Java method is void, so its result cannot come from
  // Java.
  return {
      {"setGameObjectName",
       "(Ljava/lang/String;)V",
       {S::String("[PluginManager]")},
       v([](F& s) { s.setGameObjectNameForInternal("[PluginManager]"); }),
       {}},
      {"popAlertDialog",
       "(Ljava/lang/String;)V",
       {S::String("hi")},
       v([](F& s) { s.popAlertDialog("hi"); }),
       {}},
      {"showNetworkAlertDlg", "()V", {}, v([](F& s) { s.showNetworkAlert(); }), {}},
      {"checkNetworkAvailable", "()Z", {}, [](F& s) -> Value { return s.checkNetworkAvailable(); }, false},
      {"isTablet", "()Z", {}, [](F& s) -> Value { return s.isTablet(); }, false},
      {"showMoreGame", "()V", {}, v([](F& s) { s.showMoreGames(); }), {}},
      {"doNewsBlast", "()V", {}, v([](F& s) { s.doNewsBlast(); }), {}},
      {"refreshDCIM",
       "(Ljava/lang/String;)V",
       {S::String("/p.png")},
       v([](F& s) { s.refreshDCIM("/p.png"); }),
       {}},
      {"getSdCardPath", "()Ljava/lang/String;", {}, [](F& s) -> Value { return s.getSDCardPath(); }, ""},
      {"getAppIconPath", "()Ljava/lang/String;", {}, [](F& s) -> Value { return s.getAppIconPath(); }, ""},
      {"getAppName", "()Ljava/lang/String;", {}, [](F& s) -> Value { return s.getAppName(); }, ""},
      {"makeToast", "(Ljava/lang/String;)V", {S::String("t")}, v([](F& s) { s.makeToast("t"); }), {}},
      {"listAssetFiles",
       "(Ljava/lang/String;)I",
       {S::String("lua")},
       [](F& s) -> Value { return s.listAssetFiles("lua"); },
       0},
      {"densityScale", "()F", {}, [](F& s) -> Value { return s.densityScale(); }, 0.0},
      {"rateUs", "()V", {}, v([](F& s) { s.rateUs(); }), {}},
      {"rateUsInApp", "()V", {}, v([](F& s) { s.startAutoRateUs(); }), {}},
      {"sendMailByIntent",
       "(Ljava/lang/String;Ljava/lang/String;)V",
       {S::String("s"), S::String("b")},
       v([](F& s) { s.sendEmail("s", "b"); }),
       {}},
      {"sendEmailAndFilePic",
       "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
       {S::String("s"), S::String("m"), S::String("f.png")},
       v([](F& s) { s.sendEmailAndFilePic("s", "m", "f.png"); }),
       {}},
      {"endSession", "()V", {}, v([](F& s) { s.endSession(); }), {}},
      {"showLoadingView", "()V", {}, v([](F& s) { s.showLoadingView(); }), {}},
      {"closeLoadingView", "()V", {}, v([](F& s) { s.removeLoadingView(); }), {}},
      {"userDataSync", "()V", {}, v([](F& s) { s.dataSyncForAndroid(); }), {}},
      {"getUserData", "()Ljava/lang/String;", {}, [](F& s) -> Value { return s.getUserData(); }, ""},
      {"updateUserData",
       "(Ljava/lang/String;)V",
       {S::String("{}")},
       [](F& s) -> Value { return s.setUserData("{}"); },
       false},
      {"getUserId", "()Ljava/lang/String;", {}, [](F& s) -> Value { return s.getUserID(); }, ""},
      {"isAccountLoggedin", "()Z", {}, [](F& s) -> Value { return s.isAccountAvailable(); }, false},
      {"dataManualRestore",
       "(Ljava/lang/String;)V",
       {S::String("u1")},
       v([](F& s) { s.dataSyncByUserid("u1"); }),
       {}},
      {"goAddAccountSetting", "()V", {}, v([](F& s) { s.goAccountSetting(); }), {}},
      {"goNetworkSetting", "()V", {}, v([](F& s) { s.goNetworkSetting(); }), {}},
      {"openUrlInAPP", "(Ljava/lang/String;)V", {S::String("u")}, v([](F& s) { s.openUrlInApp("u"); }), {}},
      {"getFreeSpace", "()I", {}, [](F& s) -> Value { return s.getFreeSpaceSize(); }, 0},
      {"isDebug", "()Z", {}, [](F& s) -> Value { return s.isTestMode(); }, true},
      {"enableNotification", "()V", {}, v([](F& s) { s.switchNotificationStatus(true); }), {}},
      {"disableNotificaton", "()V", {}, v([](F& s) { s.switchNotificationStatus(false); }), {}},
      {"getUserNotificationStatus",
       "()Z",
       {},
       [](F& s) -> Value { return s.isUserNotificationEnabled(); },
       false},
      {"goNotificationSetting", "()V", {}, v([](F& s) { s.goToNotificationSettings(); }), {}},
      {"isSystemNotificationAvailable",
       "()Z",
       {},
       [](F& s) -> Value { return s.isSysNotificationEnabled(); },
       false},
      {"checkAppVersion", "()V", {}, v([](F& s) { s.checkVersion(); }), {}},
      {"go2MarketDetail", "()V", {}, [](F& s) -> Value { return s.goToAppStore(); }, false},
      {"recordEngineException",
       "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
       {S::String("n"), S::String("m"), S::String("st")},
       v([](F& s) { s.RecordCustomException("n", "m", "st"); }),
       {}},
      {"selectImageFromAlbum", "()V", {}, v([](F& s) { s.pickImageFromAlbum(); }), {}},
      {"getMainAppDynamicUrls",
       "()Ljava/lang/String;",
       {},
       [](F& s) -> Value { return s.getMainAppUrls(); },
       ""},
      {"isCN", "()Z", {}, [](F& s) -> Value { return s.isInCN(); }, false},
      {"inAppMsgTriggerEvent",
       "(Ljava/lang/String;)V",
       {S::String("ev")},
       v([](F& s) { s.messageTriggerEvent("ev"); }),
       {}},
      {"getCommonKeyValue", "()Ljava/lang/String;", {}, [](F& s) -> Value { return s.getCommonValue(); }, ""},
      {"getCommonKeyValueByIndex",
       "(I)Ljava/lang/String;",
       {S::Int(3)},
       [](F& s) -> Value { return s.getCommonValueByIndex(3); },
       ""},
      {"getCountryCode", "()Ljava/lang/String;", {}, [](F& s) -> Value { return s.getCountryCode(); }, ""},
      {"startToCheckMicrophone", "()V", {}, v([](F& s) { s.startToCheckMicrophone(); }), {}},
      {"stopCheckingMicrophone", "()V", {}, v([](F& s) { s.stopCheckingMicrophone(); }), {}},
      {"getAppStoreCode", "()I", {}, [](F& s) -> Value { return s.getAppStoreCode(); }, 0},
      {"getAppStoreName",
       "()Ljava/lang/String;",
       {},
       [](F& s) -> Value { return s.getAppStoreName(); },
       "AppStore"},
      {"getPrivacyUrl", "()Ljava/lang/String;", {}, [](F& s) -> Value { return s.getPrivacyUrl(); }, ""},
      {"getTermOfUseUrl", "()Ljava/lang/String;", {}, [](F& s) -> Value { return s.getTermOfUseUrl(); }, ""},
      {"getContactUsUrl", "()Ljava/lang/String;", {}, [](F& s) -> Value { return s.getContactUsUrl(); }, ""},
  };
}

TEST_F(InternalSDKManagerScriptTest, EveryOperationMakesOneJavaCallOnADevice) {
  for (const Case& c : facadeCases()) {
    SCOPED_TRACE(c.method);
    // Calls recorded for the previous row would otherwise break the count of one below.
    sdk().clearRecords();
    c.call(facade);
    // Has to be an ASSERT, since the next line indexes the first call.
    ASSERT_EQ(sdk().calls().size(), 1u);
    const sprout::SdkCall& call = sdk().calls()[0];
    EXPECT_EQ(call.className, kInternal);
    EXPECT_EQ(call.method, c.method);
    EXPECT_EQ(call.signature, c.signature);
    EXPECT_EQ(call.args, c.args);
  }
}

TEST_F(InternalSDKManagerScriptTest, OffDeviceEveryOperationReturnsItsDefaultWithoutCallingJava) {
  // Changes only the platform. The Java bridge stays attached, so a call that slipped through
  // would still be recorded and fail the check after the loop.
  goDesktop();
  for (const Case& c : facadeCases()) {
    SCOPED_TRACE(c.method);
    EXPECT_EQ(c.call(facade), c.offDevice);
  }
  // One check after the loop covers every row, as nothing clears the records in between.
  EXPECT_TRUE(sdk().calls().empty());
}

TEST_F(InternalSDKManagerScriptTest, DeviceAnswersArePassedOn) {
  // The values differ from the off-device defaults of true, "AppStore" and 0, so a default
  // returned by mistake would show.
  sprout::SdkProfile profile;
  profile.isDebug = false;
  profile.appStoreName = "Market";
  profile.densityScale = 3.0f;
  startDevice(profile);
  EXPECT_FALSE(facade.isTestMode());
  EXPECT_EQ(facade.getAppStoreName(), "Market");
  EXPECT_FLOAT_EQ(facade.densityScale(), 3.0f);
  EXPECT_TRUE(facade.setUserData("{\"a\":1}"));  // true whatever the SDK does with it
  // The Java method returns nothing, so the answer is false on a device as well, even though the
  // call is made.
  EXPECT_FALSE(facade.goToAppStore());
}

TEST_F(InternalSDKManagerScriptTest, CallsWithoutJavaAnswerTheSameEverywhere) {
  // The device pass has to come first, because goDesktop() is not undone within the loop.
  for (bool device : {true, false}) {
    SCOPED_TRACE(device ? "device" : "desktop");
    if (!device) goDesktop();
    EXPECT_EQ(facade.IsSignedIn(), -1);
    EXPECT_FALSE(facade.IsFinishedSignIn());
    EXPECT_FALSE(facade.HasInstalledApp("t"));
    EXPECT_FALSE(facade.OpenApp("t"));
    // These two return nothing that is checked; the empty call record at the end is what tests
    // them.
    facade.setLanguage("zh");
    facade.OpenStore("1", true, "c", "p", 0);
  }
  EXPECT_TRUE(sdk().calls().empty());
}

TEST_F(InternalSDKManagerScriptTest, EmptyTriggerEventMakesNoJavaCall) {
  // The platform is still a device here, so it is the empty name alone that stops the call; the
  // table shows "ev" going through.
  facade.messageTriggerEvent("");
  EXPECT_TRUE(sdk().calls().empty());
}

TEST_F(InternalSDKManagerScriptTest, NameIsStoredEverywhereButForwardedOnlyOnADevice) {
  goDesktop();
  facade.setGameObjectNameForInternal("[PluginManager]");
  // The name is kept before or regardless of the platform check, so it can be read back on a
  // desktop.
  EXPECT_EQ(facade.gameObjectName(), "[PluginManager]");
  EXPECT_TRUE(sdk().calls().empty());
}

TEST_F(InternalSDKManagerScriptTest, HasNotchOnlyOffDeviceForLongScreens) {
  struct Case {
    int width, height;
    bool device, notch;
  };
  // The long side is divided by the short one, so orientation does not matter: 2400 / 1080 = 2.22
  // has a notch either way round, while 2160 / 1080 = 2.0 and 1334 / 750 = 1.78 have none. The
  // last row repeats the first size on a device, where the answer is false.
  for (const Case& c :
       {Case{1080, 2400, false, true}, Case{2400, 1080, false, true}, Case{1080, 2160, false, false},
        Case{1334, 750, false, false}, Case{1080, 2400, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.device ? " device" : " desktop"));
    // Set in both directions for every row, because the last row has to return from desktop to
    // device.
    engine().application().platform =
        c.device ? engine::RuntimePlatform::Android : engine::RuntimePlatform::Desktop;
    engine().application().screenWidth = c.width;
    engine().application().screenHeight = c.height;
    EXPECT_EQ(facade.hasNotch(), c.notch);
  }
}

// Adds an object that receives the outcome of a save and counts it. The object and the name handed
// to the facade must stay the same string, as the name is all the facade is given.
class SaveToAlbumTest : public InternalSDKManagerScriptTest {
 protected:
  SaveToAlbumTest() {
    // Scene objects can be created this early because the base constructors have already brought
    // up the engine and a device.
    receiver = engine::SceneObject::Create("[PluginManager]")->AddComponent<sprout::PluginManager>();
    receiver->OnImageSaveSuccessed.Subscribe([this] { ++saved; });
    receiver->OnImageSaveFailed.Subscribe([this] { ++failed; });
    facade.setGameObjectNameForInternal("[PluginManager]");
  }
  testing_support::TempDir dir;
  sprout::PluginManager* receiver = nullptr;
  int saved = 0, failed = 0;
};

TEST_F(SaveToAlbumTest, WritesThePictureAndTellsTheCallbackObject) {
  sprout::SdkProfile profile;
  // Points the card path at the temporary directory, so the picture is written there and can be
  // inspected.
  profile.sdCardPath = dir.root();
  startDevice(profile);
  // The explicit length of 10 is the number of bytes in the literal, whose first byte is not text;
  // the file size below must equal it.
  facade.saveToAlbum(Value(std::string("\x89PNG-bytes", 10)), 10, "Pictures/Game");
  // The refresh is the last Java call of a save, and its argument is the one place where the test
  // learns the file's path.
  const sprout::SdkCall& refresh = lastCall();
  EXPECT_EQ(refresh.method, "refreshDCIM");
  std::string path = refresh.args.at(0).asString();
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(path.rfind(dir.root() + "/Pictures/Game/", 0), 0u);
  // The name depends on the clock, so only its length is compared: 14 digits and ".png" make 18
  // characters.
  EXPECT_EQ(path.size() - path.rfind('/') - 1, std::string("yyyyMMddHHmmss.png").size());
  EXPECT_EQ(std::filesystem::file_size(path), 10u);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(failed, 0);
}

TEST_F(SaveToAlbumTest, NullBasePathOrNullDataFails) {
  sprout::SdkProfile profile;
  profile.sdCardPathIsNull = true;
  startDevice(profile);
  facade.saveToAlbum(Value(std::string("png")), 3, "Pictures");
  EXPECT_EQ(failed, 1);
  // startDevice takes the profile by value, so it can be changed and used again. The card path is
  // valid now, leaving the null data as the reason for the failure.
  profile.sdCardPathIsNull = false;
  profile.sdCardPath = dir.root();
  startDevice(profile);
  facade.saveToAlbum(Value(), 0, "Pictures");
  // The counter carries on from the first failure, so 2 means one more.
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(saved, 0);
}

TEST_F(SaveToAlbumTest, OffDeviceNothingHappens) {
  goDesktop();
  // The fixture's constructor set the object name while the platform was still a device, which
  // made a Java call; without clearing, the last check would see it.
  sdk().clearRecords();
  facade.saveToAlbum(Value(std::string("png")), 3, "Pictures");
  // Neither outcome is reported: off a device the request is dropped, not failed.
  EXPECT_EQ(saved + failed, 0);
  EXPECT_TRUE(sdk().calls().empty());
}

TEST(OrbMoreGamesAdapter, IconListDropsEmptyItems) {
  using sprout::OrbMoreGamesAdapter;
  EXPECT_EQ(OrbMoreGamesAdapter::SplitIconList("a.png,,b.png"), (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_EQ(OrbMoreGamesAdapter::SplitIconList(",a.png,"), (std::vector<std::string>{"a.png"}));
  // An empty text gives no list at all, which callers can tell apart from a list without items.
  EXPECT_FALSE(OrbMoreGamesAdapter::SplitIconList("").has_value());
}

TEST_F(InternalSDKManagerScriptTest, ServiceObjectIsReadOnceWhileActivityIsLookedUpEachTime) {
  facade.isTablet();
  facade.isTablet();
  facade.isInCN();
  // Three operations share one read of the service object, so it is cached after the first.
  EXPECT_EQ(sdk().staticFieldReads(kInternal), 1);
  sprout::AndroidHelper::getObj();
  sprout::AndroidHelper::getObj();
  // Two lookups give two reads. Android may recreate an activity while the process lives on, so a
  // stored one could go stale. The count also shows that the three operations above did not look
  // it up.
  EXPECT_EQ(sdk().staticFieldReads(engine::kJavaPlayerClass), 2);
}

}  // namespace

namespace {
// File names carry a time in whole seconds, so two saves in quick succession would ask for the
// same name. The second has to pick another instead of replacing the first picture.
TEST_F(SaveToAlbumTest, PicturesSavedInTheSameSecondAreAllKept) {
  sprout::SdkProfile profile;
  profile.sdCardPath = dir.root();
  startDevice(profile);
  std::string one = "one";
  auto first = sprout::OrbInternalAdapter::Instance().saveImageToAlbum("Pics", &one);
  std::string second = "two";
  auto other = sprout::OrbInternalAdapter::Instance().saveImageToAlbum("Pics", &second);
  // Both results are dereferenced below, so the test must stop here if either save failed.
  ASSERT_TRUE(first && other);
  EXPECT_NE(*first, *other);
  // Both texts are 3 bytes long, so a file that had been appended to would show up as 6.
  EXPECT_EQ(std::filesystem::file_size(*first), 3u);
  EXPECT_EQ(std::filesystem::file_size(*other), 3u);
}
}  // namespace
