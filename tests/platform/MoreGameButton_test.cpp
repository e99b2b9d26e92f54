/*
 * Tests a button that shows icon pictures in turn, with the picture paths supplied by the SDK. A
 * test puts picture files into a substitute SDK profile, builds the small tree of UI objects that
 * the button works with, and runs frames while files load and the cycle advances. Outcomes are
 * read from the images, the button's events and the calls the SDK recorded. Loading takes real
 * time as well as game time, so the frame loops also sleep. The profile has to be in place before
 * the button is built.
 */
#include "platform/MoreGameButton.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/templates/TemplateLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/TextAsset.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "platform/DeviceFixture.h"
#include "platform/PluginManager.h"
#include "support/StepUntil.h"
#include "support/TempDir.h"

namespace {
using sprout::MoreGameButton;

class MoreGameButtonTest : public testing_support::DeviceTest {
 protected:
  // A picture file of one colour; its path.
  std::string picture(const std::string& name, engine::Color colour) {
    auto texture = engine::Texture2D::Create(4, 4);
    texture->Fill(colour);
    auto png = texture->EncodeToPNG();
    std::string path = dir.path(name);
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned. Binary mode keeps the PNG bytes unchanged.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    return path;
  }
  void useIcons(const std::vector<std::string>& icons, const std::string& buttonPicture = "") {
    sprout::SdkProfile profile;
    // Joins the paths with commas and no leading one: two icons give "a.png,b.png" with their
    // directories, and an empty list gives an empty string.
    for (const auto& icon : icons) profile.moreGameIcons += (profile.moreGameIcons.empty() ? "" : ",") + icon;
    profile.buttonImagePath = buttonPicture;
    // Replaces the substitute SDK along with its recorded calls, so this belongs before build.
    startDevice(profile);
  }
  MoreGameButton* build() {
    auto* root = engine::SceneObject::Create("MoreGames", engine::TransformKind::Rect);
    auto child = [&](const char* name) {
      auto* o = engine::SceneObject::Create(name, engine::TransformKind::Rect);
      o->transform()->SetParent(root->transform(), false);
      return o->AddComponent<engine::Image>();
    };
    child("BgImage");
    child("FrontImage");
    // The icon child also carries the Button, kept here so that tests can press it without touch
    // input.
    button_ = child("IconButton")->sceneObject()->AddComponent<engine::Button>();
    // Added last, when the children it works with are in place.
    return root->AddComponent<MoreGameButton>();
  }
  // Gives the first argument of each recorded call of the method, in call order. A call without
  // arguments is entered as 0, so the size is the number of calls in either case.
  std::vector<int> calls(const std::string& method) {
    std::vector<int> out;
    for (const auto& c : sdk().calls())
      if (c.method == method) out.push_back(c.args.empty() ? 0 : c.args[0].asInt());
    return out;
  }
  // Runs frames (with real time for the file requests) for about `seconds` of game time.
  void run(double seconds) {
    // At 60 frames a second, 12 seconds are 720 frames; with 0.2 ms of sleep in each, that leaves
    // at least 0.144 s of real time for the file requests.
    int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      step();
    }
  }
  // For conditions that hang on a file being read, where a fixed number of frames might be too
  // few.
  bool waitFor(const std::function<bool()>& done) { return testing_support::StepUntil(engine(), done); }

  testing_support::TempDir dir;
  engine::Button* button_ = nullptr;
};

TEST_F(MoreGameButtonTest, OneIconShowsWithoutFadesAndTheCycleEnds) {
  useIcons({picture("a.png", engine::Color::red)}, picture("button.png", engine::Color::green));
  engine::LogCapture logs;
  MoreGameButton* button = build();
  EXPECT_EQ(button->sceneObject()->name(), "[MoreGameButton]");
  ASSERT_TRUE(waitFor([&] { return button->currentIconSprite() != nullptr; }));
  // The sprite is loaded at this point; two more frames let the image take it over.
  step(2);
  EXPECT_EQ(button->iconImage()->sprite(), button->currentIconSprite());
  EXPECT_FLOAT_EQ(button->iconImage()->color.a, 1);
  EXPECT_TRUE(button->iconImage()->raycastTarget);
  EXPECT_TRUE(button->frontImage()->sceneObject()->activeSelf());
  EXPECT_FLOAT_EQ(button->backgroundImage()->color.a, 1);
  // Long enough for further changes if the cycle went on: with two icons, the fade tests below see
  // a second change within about seven seconds.
  run(12);
  EXPECT_EQ(calls("moreGameIconChanged"), (std::vector<int>{0}));  // one cycle, then the task ends
  EXPECT_TRUE(logs.contains(">>>>>>File.Exists:"));
  button_->Press();
  EXPECT_EQ(calls("clickedMoreGameButton"), (std::vector<int>{0}));
  int shows = 0;
  // Different events share the method sendEventByMap and are told apart by the name in the first
  // argument. The method is compared first, so the arguments of other calls, which may have none,
  // are not touched.
  for (const auto& c : sdk().calls()) shows += c.method == "sendEventByMap" && c.args[0].asString() == "moregame_show";
  EXPECT_EQ(shows, 1);
}

TEST_F(MoreGameButtonTest, TwoIconsAlternateAndEachFileIsDecodedOnce) {
  useIcons({picture("a.png", engine::Color::red), picture("b.png", engine::Color::blue)});
  engine::LogCapture logs;
  MoreGameButton* button = build();
  run(23);
  std::vector<int> shown = calls("moreGameIconChanged");
  // With fewer than two entries the loop below would compare nothing and pass, so enough changes
  // are required first.
  ASSERT_GE(shown.size(), 4u);
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]);
  // Two load lines against four or more changes show that later rounds take their sprites from the
  // cache.
  EXPECT_EQ(logs.count("####LoadIconByWWW:file://"), 2);
  EXPECT_EQ(button->iconSprites().size(), 2u);
}

TEST_F(MoreGameButtonTest, AnIconThatIsNoPictureLeavesTheOthers) {
  std::string bad = dir.path("bad.png");
  // This file exists but does not decode, while missing.png below is a path without a file.
  // Neither may stop the cycle.
  std::ofstream(bad) << "not a picture";
  useIcons({bad, picture("a.png", engine::Color::red), dir.path("missing.png")});
  engine::LogCapture logs;
  MoreGameButton* button = build();
  run(40);
  EXPECT_TRUE(logs.contains("####LoadIconByWWW, error:"));
  // The cycle picks at random, so a few rounds may land on the broken icons only; it gets there.
  ASSERT_TRUE(waitFor([&] { return button->iconImage()->sprite() != nullptr; }));
  EXPECT_EQ(button->iconSprites().size(), 1u);  // only the real picture is cached
  EXPECT_EQ(button->iconSprites()[0].path, dir.path("a.png"));
}

TEST_F(MoreGameButtonTest, ClicksGoToTheSdkUnlessTheIndexEventTakesThem) {
  useIcons({});
  MoreGameButton* button = build();
  step();
  int plain = 0;
  button->OnMoreGameButtonClicked.AddListener([&](const engine::Value&) { ++plain; });
  button_->Press();  // no icon was ever chosen
  // With no icon chosen the click still goes to the SDK, with index 0.
  EXPECT_EQ(calls("clickedMoreGameButton"), (std::vector<int>{0}));
  EXPECT_EQ(plain, 1);
  std::vector<int> indexes;
  // A listener on the index event takes the click over completely: the SDK's count and plain both
  // stay at 1, from the first press.
  button->OnMoreGameButtonClickedWithIndex.AddListener([&](const engine::Value& v) { indexes.push_back(v.asInt()); });
  button_->Press();
  EXPECT_EQ(indexes, (std::vector<int>{0}));
  EXPECT_EQ(calls("clickedMoreGameButton").size(), 1u);
  EXPECT_EQ(plain, 1);
}

TEST_F(MoreGameButtonTest, TheSdkMessagesRestartTheCycleAndRaiseTheViewEvents) {
  useIcons({picture("a.png", engine::Color::red), picture("b.png", engine::Color::blue)},
           picture("button.png", engine::Color::green));
  MoreGameButton* button = build();
  run(1);
  int appeared = 0, disappeared = 0;
  button->OnMoreGameAppear.AddListener([&](const engine::Value&) { ++appeared; });
  button->OnMoreGameDisappear.AddListener([&](const engine::Value&) { ++disappeared; });
  // Remembers that the first start had read the button picture too. Clearing the records then lets
  // the checks count only what the refresh causes.
  std::size_t pictureReads = calls("getButtonImagePath").size();
  sdk().clearRecords();
  sprout::PluginManager::Instance()->moreGame()->refresh();  // the SDK answers with fresh pictures
  // Both calls only ask the SDK; its answers come in through the frames that follow, hence the
  // steps.
  sprout::PluginManager::Instance()->moreGame()->show(sprout::MGAT_NORMAL);
  step(2);
  EXPECT_EQ(calls("getButtonImagePath").size(), 1u);
  EXPECT_GE(pictureReads, 1u);
  EXPECT_EQ(calls("moreGameIconChanged").size(), 1u);  // a new cycle began
  EXPECT_EQ(appeared, 1);
  // Sent to the button's own object by name and handled at once, so no step is needed.
  button->sceneObject()->SendMessage("OnMoreGameDidDisappear", std::string());
  EXPECT_EQ(disappeared, 1);
}

TEST_F(MoreGameButtonTest, OffADeviceTheButtonStaysInvisible) {
  // Only the platform changes; the substitute stays attached as the Java bridge. An empty call
  // record therefore shows that nothing was sent, not that nobody was listening.
  goDesktop();
  MoreGameButton* button = build();
  run(1);
  EXPECT_FALSE(button->frontImage()->sceneObject()->activeSelf());
  EXPECT_FLOAT_EQ(button->backgroundImage()->color.a, 0);
  EXPECT_EQ(button->iconImage()->sprite(), nullptr);
  EXPECT_TRUE(sdk().calls().empty());
}

// The icon fades out before the next one only while the button picture (the front image) shows:
// the lowest alpha of the icon over its first change.
class MoreGameButtonFadeTest : public MoreGameButtonTest {
 protected:
  float lowestAlphaOverAChange(bool buttonPicture) {
    useIcons({picture("a.png", engine::Color::red), picture("b.png", engine::Color::blue)},
             buttonPicture ? picture("button.png", engine::Color::green) : "");
    MoreGameButton* button = build();
    EXPECT_TRUE(waitFor([&] { return button->currentIconSprite() != nullptr; }));
    step(2);
    // Ties the parameter to the state that decides about the fade: the front image has a sprite
    // only if a picture was given.
    EXPECT_EQ(button->frontImage()->sprite() != nullptr, buttonPicture);
    // Begins at full alpha, after two frames in which the first icon has settled, so its own
    // appearance does not lower the result.
    float lowest = 1;
    for (int i = 0; i < 7 * 60; ++i) {  // past the next cycle's fade
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      step();
      lowest = std::min(lowest, button->iconImage()->color.a);
    }
    // Without a second change in these 420 frames the lowest alpha would say nothing about the
    // passage between icons.
    EXPECT_GE(calls("moreGameIconChanged").size(), 2u);
    return lowest;
  }
};

// Half is a loose bound, since alpha is sampled once a frame and the lowest point may fall between
// samples.
TEST_F(MoreGameButtonFadeTest, WithAButtonPictureTheIconFadesOut) { EXPECT_LT(lowestAlphaOverAChange(true), 0.5f); }

TEST_F(MoreGameButtonFadeTest, WithoutOneTheNextIconReplacesItAtOnce) {
  EXPECT_FLOAT_EQ(lowestAlphaOverAChange(false), 1);
}

// The click sound plays once from the main camera, except when the index event takes the click.
TEST_F(MoreGameButtonTest, AClickPlaysTheClickSoundAtTheMainCamera) {
  useIcons({});
  auto* cameraObject = engine::SceneObject::Create("Main Camera");
  cameraObject->transform()->localPosition = {1, 2, -10};
  cameraObject->AddComponent<engine::Camera>();
  MoreGameButton* button = build();
  // 4800 samples in one channel at 48000 per second last 0.1 s.
  button->clickSound = engine::AudioClip::Create("click", std::vector<float>(4800, 0.1f), 1, 48000);
  step();
  // Find gives one object, so the list holds one source or none.
  auto oneShots = [] {
    std::vector<engine::AudioSource*> out;
    if (engine::SceneObject* o = engine::SceneObject::Find("One shot audio"))
      if (auto* s = o->GetComponent<engine::AudioSource>()) out.push_back(s);
    return out;
  };
  button_->Press();
  auto played = oneShots();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0]->clip(), button->clickSound);
  EXPECT_EQ(played[0]->transform()->position(), (engine::Vector3{1, 2, -10}));
  EXPECT_TRUE(played[0]->isPlaying());
  // Twelve frames are 0.2 s, twice the length of the clip.
  step(12);  // the clip's 0.1 s has passed: the player goes
  EXPECT_TRUE(oneShots().empty());

  button->OnMoreGameButtonClickedWithIndex.AddListener([](const engine::Value&) {});
  button_->Press();
  EXPECT_TRUE(oneShots().empty());
}

TEST_F(MoreGameButtonTest, AScenesTemplateSetsTheConfigurationAndTheClickSound) {
  useIcons({});
  auto config = std::make_shared<engine::TextAsset>("more", std::string_view(R"({"apps": []})"));
  auto click = engine::AudioClip::Create("click", std::vector<float>(480, 0.1f), 1, 48000);
  // Only the type name and the field names link this template to the component, so renaming one of
  // them there breaks scenes that use it.
  nlohmann::json node = nlohmann::json::parse(R"({"name": "MoreGames", "components": [{"type": "MoreGameButton",
      "fields": {"configFile": {"asset": "ui/more"}, "clickSound": {"asset": "ui/click"}}}]})");
  // The loader asks this callback for each asset named in the fields, and an unknown name gives a
  // nil Value. The objects made above are handed out themselves, so the final comparisons test for
  // the same object rather than equal content.
  auto made = engine::TemplateLoader::Instantiate(node, nullptr, [&](const std::string& name, const engine::TypeDesc&) {
    if (name == "ui/more") return engine::Value(engine::AssetRef::Of(config));
    if (name == "ui/click") return engine::Value(engine::AssetRef::Of(click));
    return engine::Value();
  });
  ASSERT_TRUE(made) << made.error();
  auto* button = (*made)->GetComponent<MoreGameButton>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->configFile, config);
  EXPECT_EQ(button->clickSound, click);
}

}  // namespace
