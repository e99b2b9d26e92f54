/*
 * Exercises three kinds of playback in the audio manager: music channels found again by GUID or
 * path, one-shot effects, and a single background source. Channels and effects are child objects
 * of the manager, so the tests count and index its children to see what is alive; background music
 * adds none. A test writes sound files or builds clips in memory, starts playback, then steps the
 * manual clock and looks again. Lookups forget a stopped channel at once, but its object goes only
 * during a step, so child counts are read after one.
 */
#include "audio/AudioManager.h"

#include <gtest/gtest.h>

#include <regex>

#include "audio/AudioFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/LogCapture.h"
#include "support/StepUntil.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using sprout::AudioManager;

class AudioManagerTest : public testing_support::AudioHostTest {
 protected:
  AudioManager& manager() { return *AudioManager::Instance(); }
  int children() { return manager().transform()->childCount(); }
  // Children stand in creation order, and later ones move down when an earlier one is removed.
  engine::SceneObject* child(int i) { return manager().transform()->GetChild(i)->sceneObject(); }
  // PlayMusic answers a value that holds either a GUID string or nil. Anything but a string
  // becomes empty here, so a test can check for failure with empty().
  static std::string Guid(const engine::Value& v) {
    const std::string* s = v.get<std::string>();
    return s ? *s : std::string();
  }
  // The name matters to effects: their object is named after the clip, and StopSoundEffect matches
  // against it.
  std::shared_ptr<AudioClip> clip(double seconds, const std::string& name = "clip") {
    return AudioClip::Create(name, testing_support::Tone(seconds, 48000, 1, 0.25f), 1, 48000);
  }
};

TEST_F(AudioManagerTest, LivesOnItsOwnObjectWithAQuietLoopingBackgroundChannel) {
  AudioManager* first = AudioManager::Instance();
  EXPECT_TRUE(AudioManager::IsInited());
  EXPECT_EQ(first->sceneObject()->name(), "[AudioManager]");
  ASSERT_NE(first->BgmAudioSource(), nullptr);
  EXPECT_TRUE(first->BgmAudioSource()->loop());
  EXPECT_FALSE(first->BgmAudioSource()->isPlaying());
  // The duplicate component is destroyed, so it is held by a handle that turns null instead of a
  // raw pointer that would dangle.
  engine::Handle<AudioManager> second(engine::SceneObject::Create("other")->AddComponent<AudioManager>());
  step();
  EXPECT_EQ(AudioManager::Instance(), first);
  EXPECT_EQ(second.get(), nullptr);
}

TEST_F(AudioManagerTest, BelowListenerVolumeOneHundredthEffectsAreSkippedButMusicPlays) {
  sound("package/Resources/theme.wav", 1.0);
  manager().setVolume(0.005f);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.005f);
  engine::LogCapture log;
  manager().PlaySoundEffect("nowhere");  // not even looked for: no warning
  manager().PlaySoundEffect(clip(1.0));
  EXPECT_EQ(children(), 0);
  EXPECT_FALSE(log.contains("Sound not found"));
  EXPECT_FALSE(Guid(manager().PlayMusic("theme")).empty());
  manager().PlayBgMusic("theme");
  EXPECT_TRUE(manager().BgmAudioSource()->isPlaying());
  // The limit itself still lets effects through: at 0.01 this one plays, and the two children are
  // the theme's channel and this effect.
  manager().setVolume(0.01f);
  manager().PlaySoundEffect(clip(1.0));
  EXPECT_EQ(children(), 2);
}

TEST_F(AudioManagerTest, SameMusicPathKeepsItsChannelUntilItEndsAndIsCleanedUp) {
  sound("package/Resources/jingle.wav", 0.5);
  const std::string first = Guid(manager().PlayMusic("jingle", 1.0f, false));
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(
      std::regex_match(first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
  EXPECT_EQ(child(0)->name(), "Music_" + first);
  run(0.25);
  // A quarter second into a half-second file the channel is still playing, so the same path gives
  // back the existing GUID and adds no child.
  EXPECT_EQ(Guid(manager().PlayMusic("jingle", 1.0f, false)), first);
  EXPECT_GT(manager().GetMusicByPath("jingle")->time(), 0.2);  // not restarted
  EXPECT_EQ(children(), 1);

  run(0.5);  // ended; the fixed-step clean-up removes the channel
  EXPECT_EQ(manager().GetMusicByGUID(first), nullptr);
  EXPECT_EQ(manager().GetMusicByPath("jingle"), nullptr);
  step();
  EXPECT_EQ(children(), 0);
  // Once the old channel is gone the same path gets a new GUID, so a kept GUID cannot reach a
  // later playback by mistake.
  const std::string second = Guid(manager().PlayMusic("jingle", 1.0f, false));
  EXPECT_FALSE(second.empty());
  EXPECT_NE(second, first);
}

TEST_F(AudioManagerTest, LoopingMusicStaysUntilStoppedByGuidOrPath) {
  sound("package/Resources/a.wav", 0.25);
  sound("package/Resources/b.wav", 0.25);
  const std::string a = Guid(manager().PlayMusic("a"));
  const std::string b = Guid(manager().PlayMusic("b", 0.5f, true, true));
  // One second is four lengths of these files, so a channel still playing afterwards must have
  // looped; for "a" that is the default.
  run(1.0);
  ASSERT_NE(manager().GetMusicByGUID(a), nullptr);
  EXPECT_TRUE(manager().GetMusicByGUID(a)->isPlaying());
  EXPECT_FLOAT_EQ(manager().GetMusicByPath("b")->volume(), 0.5f);
  manager().StopMusicByGUID(a);
  EXPECT_EQ(manager().GetMusicByPath("a"), nullptr);
  manager().StopMusicByPath("b");
  EXPECT_EQ(manager().GetMusicByGUID(b), nullptr);
  step();
  EXPECT_EQ(children(), 0);
  manager().StopMusicByGUID("not-a-guid");  // unknown: nothing happens
}

TEST_F(AudioManagerTest, StreamingAssetsMusicAnswersNoneAndIsFoundByPathOnceItArrives) {
  sound("package/music/theme.wav", 1.0);
  manager().loadPath = AudioManager::LoadPath::StreamingAssets;
  // Loading from this location takes some steps, so there is no GUID to return yet. Nil here means
  // pending, unlike the nil for an empty path.
  EXPECT_TRUE(manager().PlayMusic("music/theme.wav").isNil());
  EXPECT_EQ(manager().GetMusicByPath("music/theme.wav"), nullptr);
  ASSERT_TRUE(
      testing_support::StepUntil(engine(), [&] { return manager().GetMusicByPath("music/theme.wav"); }));
  EXPECT_TRUE(manager().GetMusicByPath("music/theme.wav")->isPlaying());
  EXPECT_NEAR(manager().GetMusicByPath("music/theme.wav")->clip()->length(), 1.0, 1e-6);
}

TEST_F(AudioManagerTest, PersistentCopyIsPreferredOverThePackages) {
  sound("package/sfx/pop.wav", 0.3);
  sound("data/sfx/pop.wav", 0.7);
  sound("package/sfx/only.wav", 0.4);
  manager().loadPath = AudioManager::LoadPath::StreamingAssets;
  manager().searchPath = "sfx/";
  manager().PlayMusic("pop.wav");
  manager().PlayMusic("only.wav");
  // The lengths tell which copy was loaded: 0.7 s is the one in the data folder, 0.4 s the file
  // that only the package has. Lookups use the path as it was passed, without the search prefix.
  ASSERT_TRUE(testing_support::StepUntil(
      engine(), [&] { return manager().GetMusicByPath("pop.wav") && manager().GetMusicByPath("only.wav"); }));
  EXPECT_NEAR(manager().GetMusicByPath("pop.wav")->clip()->length(), 0.7, 1e-6);
  EXPECT_NEAR(manager().GetMusicByPath("only.wav")->clip()->length(), 0.4, 1e-6);
}

TEST_F(AudioManagerTest, BackgroundMusicContinuesTheSameClipOrRestartsIt) {
  sound("package/Resources/bgm.wav", 2.0);
  manager().PlayBgMusic("bgm");
  run(0.5);
  AudioSource* bgm = manager().BgmAudioSource();
  manager().PlayBgMusic("bgm");  // isContinue: goes on
  // The tolerance of 0.03 s is a little under two frames at 60 frames a second.
  EXPECT_NEAR(bgm->time(), 0.5, 0.03);
  manager().PlayBgMusic("bgm", false);
  run(0.1);
  EXPECT_NEAR(bgm->time(), 0.1, 0.03);

  auto other = clip(2.0, "other");
  manager().PlayBgMusic(other);
  run(0.5);
  manager().PlayBgMusic(other, true);
  EXPECT_NEAR(bgm->time(), 0.5, 0.03);
  manager().PlayBgMusic(other, false);
  // No step has run since the call, so the restart has to show in the position at once.
  EXPECT_LT(bgm->time(), 0.03);
  // A null clip is ignored and the source keeps the one it had.
  manager().PlayBgMusic(std::shared_ptr<AudioClip>());
  EXPECT_EQ(bgm->clip(), other);
  manager().setBgMusicVolume(0.3f);
  EXPECT_FLOAT_EQ(bgm->volume(), 0.3f);
}

TEST_F(AudioManagerTest, DelayedEffectStartsAfterItsDelayAndItsObjectGoesAfterTheClip) {
  manager().PlaySoundEffect(clip(1.0, "ding"), 1.0f, 2.0f);
  ASSERT_EQ(children(), 1);
  engine::Handle<engine::SceneObject> effect(child(0));
  EXPECT_EQ(effect->name(), "ding");
  auto* source = effect->GetComponent<AudioSource>();
  EXPECT_FALSE(source->loop());
  // The checks fall at 1.9, 2.1, 2.8 and 3.1 s. They bracket the start at 2 s, after the delay,
  // and the end at 3 s, when the one-second clip is over.
  run(1.9);
  EXPECT_FALSE(source->isPlaying());
  run(0.2);
  EXPECT_TRUE(source->isPlaying());
  run(0.7);
  EXPECT_TRUE(effect);
  run(0.3);
  EXPECT_FALSE(effect);
}

TEST_F(AudioManagerTest, ImmediateEffectByPathIsNamedAfterThePathAndGoesWhenItEnds) {
  sound("package/Resources/fx/click.wav", 0.5);
  manager().searchPath = "fx/";
  manager().PlaySoundEffect("click");
  ASSERT_EQ(children(), 1);
  engine::Handle<engine::SceneObject> effect(child(0));
  // The name is the path as passed, without the "fx/" prefix that was used to find the file.
  EXPECT_EQ(effect->name(), "click");
  EXPECT_TRUE(effect->GetComponent<AudioSource>()->isPlaying());
  run(0.6);
  EXPECT_FALSE(effect);
  engine::LogCapture log;
  manager().PlaySoundEffect("click", 1.0f, 0.0f, false);  // no prefix: not there
  EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "Sound not found: click"));
}

TEST_F(AudioManagerTest, StopSoundEffectStopsOnlyTheFirstMatch) {
  manager().PlaySoundEffect(clip(1.0, "boom/big"));
  manager().PlaySoundEffect(clip(1.0, "boom/small"));
  manager().PlaySoundEffect(clip(1.0, "tick"));
  manager().PlayMusic(clip(1.0, "boom/music"), 1.0f, true);  // loops: never an effect
  manager().StopSoundEffect("boom");
  // The first call took "boom/big", the oldest match, which leaves three children and moves
  // "boom/small" to index 0.
  step();
  ASSERT_EQ(children(), 3);
  EXPECT_EQ(child(0)->name(), "boom/small");
  manager().StopSoundEffect("boom");
  // The call before this one removes "boom/small". This one finds only the looping music under
  // that name and leaves it, so "tick" and the music remain.
  manager().StopSoundEffect("boom");
  step();
  ASSERT_EQ(children(), 2);
  EXPECT_EQ(child(0)->name(), "tick");
}

TEST_F(AudioManagerTest, MissingClipsAreWarnedAboutWithTheirTexts) {
  engine::LogCapture log;
  manager().PlaySoundEffect("ghost");
  EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "Sound not found: ghost"));
  EXPECT_TRUE(manager().PlayMusic("").isNil());
  EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "PlayMusic got Null or empty resourcePath"));
  // Cleared so that the empty check below covers only the two music calls, which log nothing for a
  // missing resource.
  log.clear();
  EXPECT_TRUE(manager().PlayMusic("ghost").isNil());  // built-in resources: silently none
  manager().PlayBgMusic("ghost");
  EXPECT_TRUE(log.lines().empty());

  manager().loadPath = AudioManager::LoadPath::StreamingAssets;
  manager().PlaySoundEffect("ghost.wav");
  // The file is requested over several steps, so the warning comes only after the request has
  // failed.
  ASSERT_TRUE(testing_support::StepUntil(engine(), [&] { return log.contains("Sound not found: "); }));
  EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "ghost.wav"));  // the request's error names the file
  EXPECT_EQ(children(), 0);
}

TEST_F(AudioManagerTest, StopAllEndsChannelsEffectsAndPendingEffects) {
  sound("package/Resources/loop.wav", 0.5);
  manager().PlayBgMusic(clip(1.0, "bgm"));
  const std::string guid = Guid(manager().PlayMusic("loop"));
  manager().PlaySoundEffect(clip(1.0, "now"));
  manager().PlaySoundEffect(clip(1.0, "later"), 1.0f, 0.5f);
  run(0.1);
  manager().StopAll();
  EXPECT_EQ(manager().GetMusicByGUID(guid), nullptr);
  EXPECT_EQ(manager().GetMusicByPath("loop"), nullptr);
  // This ends at 1.1 s. The delayed effect would have played from 0.5 to 1.5 s, so had it survived
  // it would still be a child now.
  run(1.0);
  EXPECT_EQ(children(), 0);
  // A plain StopAll spares background music, and its one-second clip loops, so it is still
  // playing. Passing true stops it as well but leaves the clip on the source.
  EXPECT_TRUE(manager().BgmAudioSource()->isPlaying());
  manager().StopAll(true);
  EXPECT_FALSE(manager().BgmAudioSource()->isPlaying());
  EXPECT_NE(manager().BgmAudioSource()->clip(), nullptr);
}

}  // namespace
