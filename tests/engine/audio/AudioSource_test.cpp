// The mix as it leaves the system: sources play on the stepped output and the recorder writes the
// final mix, which the tests read back.
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/SceneObject.h"
#include "support/AudioFiles.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using testing_support::Recording;

// The rate expected of the recording. Level uses it by default, so most clips here need no
// resampling.
constexpr int kRate = 48000;
constexpr float kTolerance = 0.002f;  // 16-bit recording plus resampler ripple

// Each test starts with a stepped output already open, plays sources, moves time on with run and
// reads the mix from finish. State such as isPlaying and time is checked while the system is open,
// levels only after finish has closed the recording. The measuring windows stop short of each
// change by a few hundredths of a second, so steps and edges do not blur the levels.
class AudioMixTest : public testing_support::EngineTest {
 protected:
  void SetUp() override { record(); }

  // The counter gives each call its own file, mix1.wav, mix2.wav and so on, so one test can make
  // several recordings.
  void record() {
    path_ = dir_.path("mix" + std::to_string(++recordings_) + ".wav");
    AudioSystem::Settings settings;
    settings.output = AudioSystem::Output::Stepped;
    settings.recordPath = path_;
    ASSERT_TRUE(engine().audio().Open(settings));
  }
  Recording finish() {
    EXPECT_TRUE(engine().audio().Close());
    return testing_support::ReadRecording(path_);
  }
  // Rounds to whole steps of 1/60 s: 0.25 s is 15 steps and 1.25 s is 75.
  void run(double seconds) { step(static_cast<int>(std::lround(seconds * 60)), 1.0 / 60); }

  // Without a frequency Tone gives a constant level, not a wave. Peak and RMS are then the same
  // number, and the levels of sources playing together simply add up.
  static std::shared_ptr<AudioClip> Level(double seconds, float level, int rate = kRate) {
    return AudioClip::Create("level", testing_support::Tone(seconds, rate, 1, level), 1, rate);
  }
  // playOnAwake is switched off before the clip is set, so a source made here sounds only when the
  // test starts it.
  static AudioSource* Source(std::shared_ptr<AudioClip> clip, const std::string& name = "speaker") {
    auto* source = engine::SceneObject::Create(name)->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->setClip(std::move(clip));
    return source;
  }

  testing_support::TempDir dir_;
  std::string path_;
  int recordings_ = 0;
};

TEST_F(AudioMixTest, PlayingClipIsHeardAtItsLevelAndAStoppedOneIsSilent) {
  AudioSource* source = Source(Level(2.0, 0.5f));
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  run(0.5);
  EXPECT_NEAR(source->time(), 0.5, 0.02);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  run(0.5);
  Recording mix = finish();
  ASSERT_EQ(mix.rate, kRate);
  EXPECT_NEAR(mix.Peak(0.05, 0.45), 0.5f, kTolerance);
  EXPECT_NEAR(mix.Rms(0.05, 0.45), 0.5f, kTolerance);
  // Silence is exact, with no tolerance: a stopped source must add nothing at all to the mix.
  EXPECT_EQ(mix.Peak(0.55, 1.0), 0.0f);
}

TEST_F(AudioMixTest, SourceVolumeMuteAndMasterVolumeScaleTheLevel) {
  struct Case {
    const char* name;
    float volume, master;
    bool mute;
    float expected;
  } cases[] = {
      {"full", 1, 1, false, 0.5f},
      {"half volume", 0.5f, 1, false, 0.25f},
      {"half master", 1, 0.5f, false, 0.25f},
      {"both halves", 0.5f, 0.5f, false, 0.125f},
      {"muted", 1, 1, true, 0.0f},
      {"master off", 1, 0, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record();
    engine::AudioListener::setVolume(c.master);
    AudioSource* source = Source(Level(1.0, 0.5f));
    source->setVolume(c.volume);
    source->setMute(c.mute);
    source->Play();
    run(0.5);
    EXPECT_TRUE(source->isPlaying());  // muted or not, it plays on
    Recording mix = finish();
    EXPECT_NEAR(mix.Rms(0.05, 0.45), c.expected, kTolerance);
    // The clip has half a second left, so the source is removed before the next case records;
    // otherwise it could add to that mix.
    engine::Destroy(source->sceneObject());
    step();
  }
}

TEST_F(AudioMixTest, VolumeChangesReachAPlayingSource) {
  AudioSource* source = Source(Level(2.0, 0.5f));
  source->Play();
  run(0.5);
  source->setVolume(0.5f);
  run(0.5);
  Recording mix = finish();
  EXPECT_NEAR(mix.Rms(0.1, 0.45), 0.5f, kTolerance);
  // The window opens 0.1 s after the change, so it measures the settled level: 0.5 times 0.5 is
  // 0.25.
  EXPECT_NEAR(mix.Rms(0.6, 0.95), 0.25f, kTolerance);
}

TEST_F(AudioMixTest, LoopKeepsPlayingPastItsLengthAndAPlainClipEnds) {
  AudioSource* looping = Source(Level(0.25, 0.25f), "looping");
  looping->setLoop(true);
  AudioSource* once = Source(Level(0.25, 0.25f), "once");
  looping->Play();
  once->Play();
  run(1.0);
  EXPECT_TRUE(looping->isPlaying());
  EXPECT_FALSE(once->isPlaying());
  // time() is the position inside the clip, not the total time played, so it stays below 0.25
  // after a whole second.
  EXPECT_LT(looping->time(), 0.25);
  Recording mix = finish();
  EXPECT_NEAR(mix.Rms(0.02, 0.23), 0.5f, kTolerance);  // both
  EXPECT_NEAR(mix.Rms(0.3, 0.98), 0.25f, kTolerance);  // the loop alone, through three wraps
}

// The clip plays throughout at 0.1. The first shot adds 0.2 from 0.25 to 0.75 s, and the second,
// at half scale, adds 0.1 from 0.5 to 1.0 s. The windows below therefore step through 0.1, 0.3,
// 0.4, 0.2 and 0.1 again.
TEST_F(AudioMixTest, OneShotsOverlapEachOtherAndTheClip) {
  auto shot = Level(0.5, 0.2f);
  AudioSource* source = Source(Level(2.0, 0.1f));
  source->Play();
  run(0.25);
  source->PlayOneShot(shot);
  run(0.25);
  source->PlayOneShot(shot, 0.5f);
  run(1.0);
  EXPECT_TRUE(source->isPlaying());
  Recording mix = finish();
  EXPECT_NEAR(mix.Rms(0.02, 0.23), 0.1f, kTolerance);  // the clip
  EXPECT_NEAR(mix.Rms(0.27, 0.48), 0.3f, kTolerance);  // + first shot
  EXPECT_NEAR(mix.Rms(0.52, 0.73), 0.4f, kTolerance);  // + second at half
  EXPECT_NEAR(mix.Rms(0.77, 0.98), 0.2f, kTolerance);  // the first ended
  EXPECT_NEAR(mix.Rms(1.02, 1.45), 0.1f, kTolerance);  // the clip alone again
}

TEST_F(AudioMixTest, DeactivatedDestroyedOrDisabledSourcesGoSilentAtOnce) {
  AudioSource* deactivated = Source(Level(2.0, 0.1f), "a");
  AudioSource* destroyed = Source(Level(2.0, 0.1f), "b");
  AudioSource* disabled = Source(Level(2.0, 0.1f), "c");
  for (AudioSource* s : {deactivated, destroyed, disabled}) s->Play();
  run(0.25);
  deactivated->sceneObject()->SetActive(false);
  engine::Destroy(destroyed->sceneObject());
  disabled->setEnabled(false);
  // Checked before the next step, so deactivating must take effect immediately. The destroyed
  // source is not touched again after Destroy.
  EXPECT_FALSE(deactivated->isPlaying());
  run(0.25);
  Recording mix = finish();
  EXPECT_NEAR(mix.Rms(0.02, 0.23), 0.3f, kTolerance);
  EXPECT_EQ(mix.Peak(0.27, 0.5), 0.0f);
}

// Does not use the Source helper, which turns playOnAwake off. The object is made inactive before
// the component is added, so only the later SetActive(true) can start the clip.
TEST_F(AudioMixTest, PlayOnAwakePlaysWhenTheObjectBecomesActive) {
  auto* object = engine::SceneObject::Create("later");
  object->SetActive(false);
  auto* source = object->AddComponent<AudioSource>();
  source->setClip(Level(1.0, 0.25f));
  run(0.25);
  EXPECT_FALSE(source->isPlaying());
  object->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  run(0.25);
  Recording mix = finish();
  EXPECT_EQ(mix.Peak(0.0, 0.23), 0.0f);
  EXPECT_NEAR(mix.Rms(0.27, 0.48), 0.25f, kTolerance);
}

TEST_F(AudioMixTest, DelayPauseAndPitchMoveTheClipInTime) {
  AudioSource* delayed = Source(Level(0.25, 0.25f), "delayed");
  delayed->PlayDelayed(0.5f);
  EXPECT_TRUE(delayed->isPlaying());  // waiting out its delay counts as playing
  AudioSource* paused = Source(Level(1.0, 0.1f), "paused");
  paused->Play();
  AudioSource* fast = Source(Level(1.0, 0.05f), "fast");
  fast->setPitch(2.0f);
  fast->Play();
  run(0.25);
  paused->Pause();
  const double heldAt = paused->time();
  EXPECT_FALSE(paused->isPlaying());
  run(0.5);
  EXPECT_DOUBLE_EQ(paused->time(), heldAt);
  EXPECT_FALSE(fast->isPlaying());  // a 1-second clip at double speed is over after half a second
  paused->UnPause();
  EXPECT_TRUE(paused->isPlaying());
  run(0.25);
  // A quarter second before the pause and another after it; the half second on hold does not
  // count.
  EXPECT_NEAR(paused->time(), 0.5, 0.02);
  EXPECT_FALSE(delayed->isPlaying());
  Recording mix = finish();
  EXPECT_NEAR(mix.Rms(0.02, 0.23), 0.15f, kTolerance);  // paused + fast
  EXPECT_NEAR(mix.Rms(0.27, 0.48), 0.05f, kTolerance);  // fast alone
  EXPECT_EQ(mix.Peak(0.52, 0.73) > 0.2f, true);         // the delayed clip from 0.5 s
  EXPECT_NEAR(mix.Rms(0.52, 0.73), 0.25f, kTolerance);
  EXPECT_NEAR(mix.Rms(0.77, 0.98), 0.1f, kTolerance);  // unpaused
}

TEST_F(AudioMixTest, ResampledClipKeepsItsLevelAndLength) {
  // A 440 Hz sine at 0.5 recorded at 44.1 kHz plays on the 48 kHz output.
  auto clip = AudioClip::Create("sine", testing_support::Tone(1.0, 44100, 1, 0.5f, 440), 1, 44100);
  AudioSource* source = Source(clip);
  source->Play();
  run(1.25);
  Recording mix = finish();
  // The RMS of a sine is its amplitude divided by the square root of two, here about 0.354.
  EXPECT_NEAR(mix.Rms(0.1, 0.9), 0.5f / std::sqrt(2.0f), kTolerance);
  EXPECT_LT(mix.Peak(1.02, 1.25), 0.01f);
  // Played without resampling, the 44100 samples would run out after about 0.92 s, so sound this
  // late shows that the length was kept.
  EXPECT_GT(mix.Peak(0.95, 0.99), 0.45f);
}

// Four times 0.9 is 3.6, far above full scale. Clamped, the mix sits at the top; wrapped around,
// some samples would turn negative.
TEST_F(AudioMixTest, ManyLoudSourcesSaturateInsteadOfWrapping) {
  for (int i = 0; i < 4; ++i) Source(Level(1.0, 0.9f), "loud" + std::to_string(i))->Play();
  run(0.25);
  Recording mix = finish();
  EXPECT_GT(mix.Peak(0.02, 0.23), 0.999f);
  // The recording interleaves two channels, so i * 2 picks the first channel of frame i. The loop
  // covers the first 0.2 s, 9600 frames.
  for (std::size_t i = 0; i < mix.frames() && i < kRate / 5; ++i) ASSERT_GT(mix.samples[i * 2], 0.0f) << i;
}

TEST_F(AudioMixTest, MuteSettingSilencesTheOutputButNotTheRecording) {
  AudioSystem::Settings settings;
  settings.output = AudioSystem::Output::Stepped;
  // path_ is changed as well because finish reads the recording from there, and SetUp left it
  // pointing at the first file.
  settings.recordPath = path_ = dir_.path("muted.wav");
  settings.mute = true;
  ASSERT_TRUE(engine().audio().Open(settings));
  Source(Level(1.0, 0.5f))->Play();
  run(0.25);
  Recording mix = finish();
  EXPECT_NEAR(mix.Rms(0.02, 0.23), 0.5f, kTolerance);
}

}  // namespace
