/*
 * Plays keyed clips through a controller and checks what reaches the shared audio manager: how
 * many copies sound, what is logged and what stops. The fixture builds each controller from a list
 * of key and clip records, optionally with the URL of a clip bundle that it packs itself, and that
 * bundle has to be waited for before its clips can play. Effects and music channels become
 * children of the manager's object, so the tests count those children beside the controller's own
 * count per key. Time moves only by stepping frames, which is why clip lengths and delays can be
 * checked against exact run times.
 */
#include "audio/PimoAudioController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "audio/AudioFixture.h"
#include "audio/AudioManager.h"
#include "engine/templates/TemplateLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "resources/AssetBundleManager.h"
#include "support/LogCapture.h"
#include "support/StepUntil.h"
#include "support/Succeeded.h"
#include "support/ZipFiles.h"
#include "tools/BundlePacker.h"

namespace {

using engine::AudioClip;
using sprout::AssetBundleManager;
using sprout::AudioManager;
using sprout::PimoAudioController;

class PimoAudioControllerTest : public testing_support::AudioHostTest {
 protected:
  // Builds the clip from samples in memory, so tests that don't need a bundle need no sound file
  // either. The length matters to the callers: they run just past it to see the clip end.
  static std::shared_ptr<AudioClip> Clip(double seconds, const std::string& name = "clip") {
    return AudioClip::Create(name, testing_support::Tone(seconds, 48000, 1, 0.25f), 1, 48000);
  }
  // Created inactive so its fields are set before it wakes, as a scene would.
  PimoAudioController* controller(std::vector<sprout::AudioRec> audios, std::string bundleUrl = "") {
    // The bundle name and the records have to be in place before SetActive(true), because waking
    // is when the controller can act on them. The step afterwards gives it a first frame before
    // the test goes on.
    auto* object = engine::SceneObject::Create("controller");
    object->SetActive(false);
    auto* c = object->AddComponent<PimoAudioController>();
    for (auto& r : audios) c->audios.push_back(std::make_shared<sprout::AudioRec>(std::move(r)));
    c->_audioAssetBundleName = std::move(bundleUrl);
    object->SetActive(true);
    step();
    return c;
  }
  // Counts music channels as well as effects, since both hang under the manager. The background
  // music source is not among them: the StopAll test expects 0 while it still plays.
  int effects() { return AudioManager::Instance()->transform()->childCount(); }
  // A bundle file under the package folder holding a "ring" clip, depending on `dependencies`.
  void clipBundle(const std::string& url, const std::vector<std::string>& dependencies = {}) {
    // The sound is first written as an ordinary WAV, then its bytes are packed as ring.wav next to
    // the index that names it. The entry name in the index must match the name in the zip.
    auto extra = testing_support::FileBytes(sound("package/extra.wav", 0.25));
    nlohmann::json index = {{"name", std::filesystem::path(url).stem().string()},
                            {"dependencies", dependencies},
                            {"assets", {{{"name", "ring"}, {"kind", "audio"}, {"entry", "ring.wav"}}}}};
    auto zip = testing_support::MakeZip({{"bundle.json", index.dump()}, {"ring.wav", std::string(extra.begin(), extra.end())}});
    // Opening an output stream doesn't create folders, so the URL's own subfolder is made first.
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // when the helper returns.
    std::filesystem::create_directories(std::filesystem::path(dir_.path("package/" + url)).parent_path());
    std::ofstream(dir_.path("package/" + url), std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
  }
  // The bundle isn't expected to be there as soon as the controller is made, so frames are stepped
  // until it is.
  void waitForBundle(PimoAudioController* c) {
    ASSERT_TRUE(testing_support::StepUntil(engine(), [&] { return c->bundle() != nullptr; }));
  }
};

// The fourth call is dropped, not queued: after 1.05 seconds the one-second clips are over and
// nothing follows them. One child after the next play shows that the ended copies were removed
// from the manager.
TEST_F(PimoAudioControllerTest, AtMostThreeCopiesOfAKeyPlayAtOnce) {
  PimoAudioController* c = controller({{"pop", Clip(1.0)}});
  for (int i = 0; i < 4; ++i) c->PlayOnce("pop");
  EXPECT_EQ(effects(), 3);
  EXPECT_EQ(c->playingCount("pop"), 3);
  run(1.05);
  EXPECT_EQ(c->playingCount("pop"), 0);
  c->PlayOnce("pop");
  EXPECT_EQ(effects(), 1);
}

TEST_F(PimoAudioControllerTest, DelayedPlayCountsAgainstTheLimitOnlyOnceItsDelayRanOut) {
  PimoAudioController* c = controller({{"pop", Clip(0.5)}});
  c->PlayOnce("pop", 0.75f);
  for (int i = 0; i < 3; ++i) c->PlayOnce("pop");
  EXPECT_EQ(c->playingCount("pop"), 3);
  run(0.8);  // the first three ended before the delayed one woke
  EXPECT_EQ(c->playingCount("pop"), 1);
  EXPECT_EQ(effects(), 1);
}

TEST_F(PimoAudioControllerTest, MissingKeysAndClipsAreWarnedAbout) {
  clipBundle("bundles/sfx.abx");
  PimoAudioController* plain = controller({{"empty", nullptr}, {"", Clip(1.0)}});
  PimoAudioController* withBundle = controller({}, "bundles/sfx.abx");
  waitForBundle(withBundle);
  auto bundle = AssetBundleManager::Instance()->GetAssetBundle("bundles/sfx.abx");
  ASSERT_EQ(withBundle->bundle(), bundle);

  // A controller with a bundle searches it first and its own records second, so a key missing from
  // both gives two warnings in that order. An empty key gives none.
  struct Case {
    PimoAudioController* controller;
    const char* key;
    std::vector<std::string> warnings;
  } cases[] = {
      {plain, "nothing", {"Audio Key:nothing not found"}},
      {plain, "empty", {"Audio Clip For Key:empty is null"}},
      {plain, "", {}},
      {withBundle, "nothing", {"AssetBundle Audio Key:nothing not found", "Audio Key:nothing not found"}},
      {withBundle, "ring", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A fresh capture per case, compared as a whole list, so an extra warning fails as surely as a
    // missing one.
    engine::LogCapture log;
    c.controller->PlayOnce(c.key);
    std::vector<std::string> lines;
    for (const auto& line : log.lines()) lines.push_back(line.message);
    EXPECT_EQ(lines, c.warnings);
  }
  EXPECT_EQ(withBundle->playingCount("ring"), 1);  // from the bundle

  engine::LogCapture log;
  EXPECT_TRUE(withBundle->Play("ring").isNil());  // Play never looks in the bundle
  EXPECT_TRUE(log.contains("Audio Key:ring not found"));
  EXPECT_TRUE(plain->Play("empty").isNil());
  EXPECT_TRUE(log.contains("Audio Clip For Key:empty is null"));
}

// None of these files exist, so an attempt to load shows up as the manager's not-found message.
// The eight-character URL leaves no such line and the nine-character one does.
TEST_F(PimoAudioControllerTest, BundleUrlIsLoadedOnlyWhenLongerThanEightCharacters) {
  engine::LogCapture log;
  controller({}, "");
  controller({}, "sfx1.abx");   // 8 characters
  controller({}, "sfx12.abx");  // 9
  step(3);
  std::vector<std::string> asked;
  // The first colon in the message ends the fixed prefix, so what follows it is the URL as it was
  // asked for.
  for (const auto& line : log.lines())
    if (line.message.starts_with("AssetBundleManager>>> 文件不存在:") && line.message.ends_with(".abx"))
      asked.push_back(line.message.substr(line.message.find(':') + 1));
  EXPECT_EQ(asked, std::vector<std::string>{"sfx12.abx"});
}

TEST_F(PimoAudioControllerTest, TheClipBundleIsTheBundleManagersOwn) {
  // A mixed-case URL with a dependency: the manager lower-cases it, opens the dependency first and
  // shares the one bundle with every controller and caller.
  clipBundle("bundles/common.abx");
  // The dependency is named relative to the bundles folder, without the folder itself.
  clipBundle("bundles/sfx.abx", {"common.abx"});
  ASSERT_TRUE(testing_support::Succeeded(
      tools::BuildManifest(dir_.path("package/bundles"), dir_.path("package/bundles/bundles"))));
  engine::LogCapture log;
  PimoAudioController* first = controller({}, "Bundles/SFX.abx");
  PimoAudioController* second = controller({}, "bundles/sfx.abx");
  waitForBundle(first);
  waitForBundle(second);
  AssetBundleManager* manager = AssetBundleManager::Instance();
  EXPECT_EQ(first->bundle(), manager->GetAssetBundle("bundles/sfx.abx"));
  EXPECT_EQ(second->bundle(), first->bundle());
  EXPECT_NE(manager->GetAssetBundle("bundles/common.abx"), nullptr);
  // Two controllers asked, in two spellings, yet the file was loaded once.
  EXPECT_EQ(log.count("AssetBundleManager>>> 加载成功:bundles/sfx.abx"), 1);
  first->PlayOnce("ring");
  EXPECT_EQ(first->playingCount("ring"), 1);

  // Clearing the manager closes the controller's bundle with the rest.
  manager->DisposeAll();
  // The controller keeps its pointer to the closed bundle, so the pointer alone doesn't tell
  // whether clips can be had. The second controller shares that bundle, finds nothing in it and
  // falls back to its records, which are empty.
  EXPECT_FALSE(first->bundle()->IsValid());
  log.clear();
  second->PlayOnce("ring");
  EXPECT_EQ(second->playingCount("ring"), 0);
  EXPECT_TRUE(log.contains("Audio Key:ring not found"));
}

// The clip lasts 0.5 seconds and still plays after 1.0, so the true passed to Play makes it loop.
// Stop takes the channel out of the manager's lookup at once, without a frame in between.
TEST_F(PimoAudioControllerTest, PlayStartsAMusicChannelThatStopEnds) {
  PimoAudioController* c = controller({{"theme", Clip(0.5)}});
  EXPECT_EQ(PimoAudioController::Instance(), c);
  const engine::Value played = c->Play("theme", true);
  const std::string* guid = played.get<std::string>();
  ASSERT_NE(guid, nullptr);
  run(1.0);
  ASSERT_NE(AudioManager::Instance()->GetMusicByGUID(*guid), nullptr);
  EXPECT_TRUE(AudioManager::Instance()->GetMusicByGUID(*guid)->isPlaying());
  c->Stop(*guid);
  EXPECT_EQ(AudioManager::Instance()->GetMusicByGUID(*guid), nullptr);

  // StopAll has to end both a looping channel and an effect of this controller, but leave the
  // background music, which was started on the manager directly.
  AudioManager::Instance()->PlayBgMusic(Clip(2.0, "bgm"));
  c->Play("theme", true);
  c->PlayOnce("theme");
  c->StopAll();
  step();
  EXPECT_EQ(effects(), 0);
  EXPECT_TRUE(AudioManager::Instance()->BgmAudioSource()->isPlaying());
  // Destroy takes effect with the next step, and after that the static instance must be null
  // instead of pointing to the dead controller.
  engine::Destroy(c->sceneObject());
  step();
  EXPECT_EQ(PimoAudioController::Instance(), nullptr);
}

TEST_F(PimoAudioControllerTest, TemplatesGiveTheKeyAndClipRecords) {
  auto clip = Clip(0.5, "hit");
  nlohmann::json node =
      nlohmann::json::parse(R"({"name": "sounds", "components": [{"type": "PimoAudioController",
      "fields": {"audios": [{"key": "hit", "clip": {"asset": "sfx/hit"}}, {"key": "none"}],
                 "maxCountAtSameTime": 1}}]})");
  // The callback stands in for asset loading: it knows one name and answers others with an empty
  // value. The record without a clip entry keeps a null clip, which is warned about when played.
  auto made = engine::TemplateLoader::Instantiate(
      node, nullptr, [&](const std::string& name, const engine::TypeDesc&) {
        return name == "sfx/hit" ? engine::Value(engine::AssetRef::Of(clip)) : engine::Value();
      });
  ASSERT_TRUE(made) << made.error();
  auto* c = (*made)->GetComponent<PimoAudioController>();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->audios.size(), 2u);
  EXPECT_EQ(c->audios[1]->clip, nullptr);
  engine::LogCapture log;
  c->PlayOnce("none");
  EXPECT_TRUE(log.contains("Audio Clip For Key:none is null"));
  c->PlayOnce("hit");
  c->PlayOnce("hit");
  // The template lowered the limit to 1, so the second of the two calls was dropped.
  EXPECT_EQ(c->playingCount("hit"), 1);
  EXPECT_EQ(effects(), 1);
}

}  // namespace
