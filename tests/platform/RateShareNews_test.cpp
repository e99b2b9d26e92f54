// The rating, sharing, news blast and more-games facades: the Java call each makes on a device,
// and nothing elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/scene/SceneObject.h"
#include "platform/AndroidHelper.h"
#include "platform/DeviceFixture.h"
#include "platform/PluginManager.h"
#include "support/TempDir.h"

namespace {
using engine::JavaValue;
using engine::Value;
using sprout::PluginManager;

class FacadesTest : public testing_support::DeviceTest {
 protected:
  PluginManager* manager() { return PluginManager::Instance(); }
};

TEST_F(FacadesTest, EveryOperationMakesItsJavaCall) {
  // HasRated() reads its answer from the SDK, so the profile must say true for the check inside
  // that case to hold.
  sprout::SdkProfile profile;
  profile.isRate = true;
  startDevice(profile);
  struct Case {
    const char* name;
    // The function takes the manager and fetches the facade when it runs. Captureless lambdas are
    // enough because each one carries its own arguments.
    std::function<void(PluginManager&)> call;
    const char* className;
    const char* method;
    const char* signature;
    std::vector<JavaValue> args;
  };
  const char* internal = sprout::AndroidHelper::kInternalClass;
  const char* moreGames = sprout::AndroidHelper::kMoreGamesClass;
  const char* s3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
  auto str = [](const char* s) { return JavaValue::String(s); };
  // ShareToAll, ShareToFacebook and ShareToTwitter end in the same Java call as ShareToEmail, with
  // an empty string where ShareToEmail passes its first argument.
  const std::vector<JavaValue> shared = {str(""), str("look"), str("/p.png")};
  // The HasRated row checks its result inside the lambda, because the function type returns
  // nothing. RateForID drops both arguments, which is why its signature is "()V" and its list is
  // empty.
  const Case cases[] = {
      {"RateForID ignores its arguments",
       [](PluginManager& p) { p.rateTool()->RateForID("id42", "msg"); },
       internal,
       "rateUs",
       "()V",
       {}},
      {"HasRated", [](PluginManager& p) { EXPECT_TRUE(p.HasRated()); }, internal, "isRate", "()Z", {}},
      {"OpenUrl",
       [](PluginManager& p) { p.rateTool()->OpenUrl("https://x/"); },
       internal,
       "openUrl",
       "(Ljava/lang/String;)V",
       {str("https://x/")}},
      {"ShareToAll", [](PluginManager& p) { p.sharePlugin()->ShareToAll("look", "/p.png"); }, internal,
       "sendEmailAndFilePic", s3, shared},
      {"ShareToFacebook", [](PluginManager& p) { p.sharePlugin()->ShareToFacebook("look", "/p.png"); },
       internal, "sendEmailAndFilePic", s3, shared},
      {"ShareToTwitter", [](PluginManager& p) { p.sharePlugin()->ShareToTwitter("look", "/p.png"); },
       internal, "sendEmailAndFilePic", s3, shared},
      {"ShareToEmail",
       [](PluginManager& p) { p.sharePlugin()->ShareToEmail("hi", "look", "/p.png"); },
       internal,
       "sendEmailAndFilePic",
       s3,
       {str("hi"), str("look"), str("/p.png")}},
      {"StartNews",
       [](PluginManager& p) { p.newsBlast()->StartNews(true); },
       internal,
       "doNewsBlast",
       "()V",
       {}},
      {"more-games show",
       [](PluginManager& p) { p.moreGame()->show(sprout::MGAT_BOUNCE); },
       moreGames,
       "show",
       "(I)V",
       {JavaValue::Int(1)}},
      {"more-games icon changed",
       [](PluginManager& p) { p.moreGame()->moreGameIconChanged(3); },
       moreGames,
       "moreGameIconChanged",
       "(I)V",
       {JavaValue::Int(3)}},
      {"more-games click",
       [](PluginManager& p) { p.moreGame()->clickedMoreGameButton(0); },
       moreGames,
       "clickedMoreGameButton",
       "(I)V",
       {JavaValue::Int(0)}},
      {"more-games refresh", [](PluginManager& p) { p.moreGame()->refresh(); }, moreGames, "init", "()V", {}},
      {"more-games name",
       [](PluginManager& p) { p.moreGame()->setGameObjectNameForMGM("[MoreGameButton]"); },
       moreGames,
       "setGameObjName",
       "(Ljava/lang/String;)V",
       {str("[MoreGameButton]")}},
  };
  // Creating the facades hands the callback object's name to the SDK (the more-games one does not).
  manager()->rateTool();
  // The facades are made here, ahead of the loop. If one were first made inside a case, its naming
  // call would be recorded too and the case would no longer show exactly one call.
  manager()->sharePlugin();
  manager()->newsBlast();
  manager()->moreGame();
  // The method name is tested first, so args[0] is not read for a call that may have no arguments.
  int named = 0;
  for (const auto& c : sdk().calls())
    named += c.method == "setGameObjectName" && c.args[0].asString() == "[PluginManager]";
  EXPECT_EQ(named, 4);  // the internal facade, rating, sharing and the news blast
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk().clearRecords();
    c.call(*manager());
    // This must be an ASSERT: indexing calls()[0] below is valid only if a call was recorded.
    ASSERT_EQ(sdk().calls().size(), 1u);
    const sprout::SdkCall& call = sdk().calls()[0];
    EXPECT_EQ(call.className, c.className);
    EXPECT_EQ(call.method, c.method);
    EXPECT_EQ(call.signature, c.signature);
    ASSERT_EQ(call.args.size(), c.args.size());
    for (std::size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(call.args[i].describe(), c.args[i].describe());
  }
  // Cancelling the news blast makes no Java call even on a device, so it is checked apart from the
  // table.
  sdk().clearRecords();
  manager()->newsBlast()->CancelShowNewsBlast();
  EXPECT_TRUE(sdk().calls().empty());
}

TEST_F(FacadesTest, OffADeviceNothingIsSentAndTheDefaultsAnswer) {
  // The manager is created while still on the device, and its naming call is then cleared, so a
  // record found at the end can only come from the desktop calls.
  manager();
  goDesktop();
  sdk().clearRecords();
  EXPECT_FALSE(manager()->HasRated());
  manager()->rateTool()->RateForID("x", "y");
  manager()->sharePlugin()->ShareToAll("m", "p");
  manager()->newsBlast()->StartNews(false);
  // The two getters answer differently when there is nothing to give: the icons path is an empty
  // optional, the button image path an empty string.
  EXPECT_FALSE(manager()->moreGame()->getIconsPath().has_value());
  EXPECT_EQ(manager()->moreGame()->getButtonImagePath(), "");
  int saved = 0, failed = 0;
  manager()->OnImageSaveSuccessed.Subscribe([&] { ++saved; });
  manager()->OnImageSaveFailed.Subscribe([&] { ++failed; });
  EXPECT_TRUE(manager()->sharePlugin()->SaveImage("Pictures", Value(std::string("png")), 3).isNil());
  // The steps give a late event the chance to arrive. On the desktop SaveImage() returns nil and
  // raises neither success nor failure, so a script cannot wait for an event here.
  step(2);
  EXPECT_EQ(saved + failed, 0);
  EXPECT_TRUE(sdk().calls().empty());
  EXPECT_EQ(manager()->sharePlugin()->gameObjectName(), "[PluginManager]");  // stored everywhere
}

TEST_F(FacadesTest, SavingAPictureTellsTheNamedObjectOnlyOnceANameWasGiven) {
  testing_support::TempDir dir;
  sprout::SdkProfile profile;
  profile.sdCardPath = dir.root();
  startDevice(profile);
  int saved = 0, failed = 0;
  manager()->OnImageSaveSuccessed.Subscribe([&] { ++saved; });
  manager()->OnImageSaveFailed.Subscribe([&] { ++failed; });

  // This facade is built directly and has no object name. It still writes the file and returns the
  // path, but it has nobody to tell, so both counters stay at 0.
  sprout::ShareControllerScript unnamed;
  // The explicit length makes the string four bytes. The count passed is 999, yet the file is 4
  // bytes long: the size comes from the data, not from the argument.
  Value path = unnamed.SaveImage("Shots", Value(std::string("\x89PNG", 4)), 999);
  ASSERT_TRUE((path.kind() == engine::ValueKind::String));
  EXPECT_EQ(std::filesystem::file_size(path.asString()), 4u);
  EXPECT_EQ(saved + failed, 0);

  // The manager's own facade was given a name, so the same save now raises the success event, and
  // does so before the call returns.
  path = manager()->sharePlugin()->SaveImage("Shots", Value(std::string("\x89PNG", 4)), 4);
  EXPECT_TRUE((path.kind() == engine::ValueKind::String));
  EXPECT_EQ(saved, 1);

  // Without a card path the save returns nil and raises the failure event. The subscriber added
  // before this second start still hears it, so the subscriptions outlive a restart of the device.
  profile.sdCardPathIsNull = true;
  startDevice(profile);
  EXPECT_TRUE(manager()->sharePlugin()->SaveImage("Shots", Value(std::string("x")), 1).isNil());
  EXPECT_EQ(failed, 1);
}

}  // namespace
