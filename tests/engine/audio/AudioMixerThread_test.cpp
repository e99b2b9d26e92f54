// The hand-over between the main thread and a real audio thread: the null output mixes on its own
// thread while the main thread starts, changes and stops voices. Run under the thread sanitizer
// this is the test of the lock-free path.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/SceneObject.h"
#include "support/AudioFiles.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using engine::AudioSource;
using engine::AudioSystem;

class AudioThreadTest : public testing_support::EngineTest {};

TEST_F(AudioThreadTest, VoicesComeAndGoWhileTheAudioThreadMixes) {
  testing_support::TempDir dir;
  AudioSystem::Settings settings;
  settings.output = AudioSystem::Output::Null;
  settings.recordPath = dir.path("threaded.wav");
  AudioSystem& audio = engine().audio();
  ASSERT_TRUE(audio.Open(settings));
  ASSERT_STREQ(audio.outputName(), "null");

  auto shortClip = engine::AudioClip::Create("short", testing_support::Tone(0.02, 48000, 1, 0.01f), 1, 48000);
  auto longClip = engine::AudioClip::Create("long", testing_support::Tone(5.0, 22050, 2, 0.01f), 2, 22050);
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 24; ++i) {
    auto* s = engine::SceneObject::Create("s" + std::to_string(i))->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->setClip(i % 2 ? shortClip : longClip);
    s->setLoop(i % 3 == 0);
    sources.push_back(s);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  for (int frame = 0; std::chrono::steady_clock::now() < until; ++frame) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
      AudioSource* s = sources[i];
      switch ((frame + i) % 7) {
        case 0:
          s->Play();
          break;
        case 1:
          s->PlayOneShot(shortClip, 0.5f);
          break;
        case 2:
          s->setVolume(static_cast<float>(frame % 10) / 10);
          break;
        case 3:
          s->setPitch(0.5f + static_cast<float>(frame % 4) / 2);
          break;
        case 4:
          s->Pause();
          break;
        case 5:
          s->UnPause();
          (void)s->time();
          break;
        default:
          if (frame % 5 == 0) s->Stop();
          break;
      }
    }
    engine::AudioListener::setVolume(frame % 2 ? 1.0f : 0.8f);
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (AudioSource* s : sources) s->Stop();
  // Every stopped voice is handed back once the audio thread has let go of it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (audio.activeVoices() > 0 && std::chrono::steady_clock::now() < deadline) {
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(audio.activeVoices(), 0);
  ASSERT_TRUE(audio.Close());
  auto mix = testing_support::ReadRecording(settings.recordPath);
  EXPECT_GT(mix.frames(), 48000u * 4 / 10);  // real time went by on the audio thread
}

TEST_F(AudioThreadTest, SoundCardOutputFallsBackToTheNullDevice) {
  AudioSystem::Settings settings;  // the card, when there is one
  ASSERT_TRUE(engine().audio().Open(settings));
  const std::string output = engine().audio().outputName();
  EXPECT_TRUE(output == "sdl" || output == "null") << output;
  EXPECT_GT(engine().audio().sampleRate(), 0);
}

}  // namespace
