// The main thread's half of the sound system, one per engine: it owns the mixer, the output device
// and the recorder, hands out voices and turns each change of a voice into a command for the audio
// thread. Voice buffers stay alive here until the audio thread reports the voice ended, so the
// audio thread never frees memory. Once per frame (end of frame) ended voices are reclaimed and,
// on a stepped device, the frame's time is rendered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Result.h"

namespace engine {

class Runtime;
class SteppedAudioDevice;
class WavRecorder;

struct VoiceHandle {
  int index = -1;
  std::uint32_t generation = 0;
  explicit operator bool() const { return index >= 0; }
};

struct VoiceStart {
  std::shared_ptr<const std::vector<float>> data;  // stereo at the system's rate
  double startSeconds = 0;
  double delaySeconds = 0;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
};

class AudioSystem final : public AudioRenderer {
 public:
  enum class Output {
    Device,   // the sound card, else the null device
    Null,     // real-time consumption without a card
    Stepped,  // rendered as the engine's frames advance (manual clocks)
  };
  struct Settings {
    Output output = Output::Device;
    int sampleRate = 48000;  // asked for; a card may choose its own
    std::string recordPath;  // a WAV file of the final mix; empty: none
    bool mute = false;       // the output plays silence; a recording still gets the mix
  };

  // Opens the stepped output on a manual clock, the null output otherwise.
  explicit AudioSystem(Runtime& engine);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Replaces the output; every voice stops. A recording that cannot open is an error (the output
  // still runs); a card that cannot open falls back to the null device with a warning.
  [[nodiscard]] Status Open(const Settings& settings);
  // Stops the output and finishes the recording.
  [[nodiscard]] Status Close();

  int sampleRate() const { return rate_; }
  const char* outputName() const;
  bool muted() const { return mute_; }
  SteppedAudioDevice* steppedDevice() const { return stepped_; }

  float masterVolume() const { return master_; }
  void SetMasterVolume(float volume);

  // An empty handle when every voice is busy (warned) or there is nothing to play.
  VoiceHandle Start(const VoiceStart& start);
  void Stop(VoiceHandle& voice);
  void SetPaused(VoiceHandle voice, bool paused);
  void SetVolume(VoiceHandle voice, float volume);
  void SetPitch(VoiceHandle voice, float pitch);
  void SetLoop(VoiceHandle voice, bool loop);
  void Seek(VoiceHandle voice, double seconds);
  // Started and not yet ended (a delayed voice is active).
  bool IsActive(VoiceHandle voice) const;
  double Position(VoiceHandle voice) const;  // seconds into the clip
  int activeVoices() const;

  // The device thread's entry.
  void Render(float* out, int frames) override;

 private:
  struct Slot {
    bool inUse = false;
    std::uint32_t generation = 0;
    std::shared_ptr<const std::vector<float>> data;
  };

  void send(const AudioCommand& command);
  void flushBacklog();
  void reclaim();
  void onEndOfFrame();
  bool owns(VoiceHandle voice) const;
  AudioCommand commandFor(AudioCommand::Type type, VoiceHandle voice) const;

  Runtime& engine_;
  int hook_ = 0;
  int rate_ = 48000;
  bool mute_ = false;
  float master_ = 1;
  std::uint32_t nextGeneration_ = 1;
  std::unique_ptr<AudioMixer> mixer_;
  std::unique_ptr<AudioDevice> device_;
  SteppedAudioDevice* stepped_ = nullptr;
  std::unique_ptr<WavRecorder> recorder_;
  std::vector<Slot> slots_;
  std::vector<AudioCommand> backlog_;  // commands the full queue could not take yet, in order
  bool warnedFull_ = false;
};

}  // namespace engine
