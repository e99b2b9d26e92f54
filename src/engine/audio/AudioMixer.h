// The audio thread's half of the sound system. The main thread hands over commands through a
// lock-free queue; the device's callback calls Mix, which applies them and sums the playing voices
// into the output. Mix neither locks nor allocates: voices are a fixed table, sample buffers are
// owned (and freed) by the main thread, and what the main thread needs to know (a voice's position,
// that it ended) comes back through atomics.
//
// Every voice plays a buffer already converted to the output format (interleaved stereo at the
// device rate), so pitch 1 is a plain scaled sum; other pitches interpolate linearly.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/SpscRing.h"

namespace engine {

struct AudioCommand {
  enum Type : std::uint8_t { Start, Stop, Pause, Resume, SetVolume, SetPitch, SetLoop, Seek, SetMaster };
  Type type = Stop;
  bool loop = false;
  std::uint16_t voice = 0;
  std::uint32_t generation = 0;
  const float* data = nullptr;  // Start: stereo frames, kept alive by the main thread until the voice ends
  std::int64_t frames = 0;
  std::int64_t delayFrames = 0;  // Start: silence before the first frame
  double position = 0;           // Start, Seek: in frames
  float volume = 1;              // Start, SetVolume, SetMaster
  float pitch = 1;               // Start, SetPitch
};

class AudioMixer {
 public:
  static constexpr int kMaxVoices = 256;
  static constexpr int kChannels = 2;
  static constexpr std::size_t kQueueSize = 4096;

  // What the audio thread reports per voice.
  struct VoiceReport {
    std::atomic<double> position{0};      // frames into the buffer
    std::atomic<std::uint32_t> ended{0};  // the generation that last ended here
  };

  // Main thread: false when the queue is full (the caller keeps the command and tries again).
  bool Submit(const AudioCommand& command) { return commands_.TryPush(command); }
  const VoiceReport& report(int voice) const { return reports_[voice]; }

  // Audio thread: `frames` interleaved stereo frames into `out`, overwritten.
  void Mix(float* out, int frames);

 private:
  struct Voice {
    const float* data = nullptr;
    std::int64_t frames = 0;
    std::int64_t delay = 0;
    double position = 0;
    std::uint32_t generation = 0;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool active = false;
    bool paused = false;
  };

  void apply(const AudioCommand& command);
  void end(int index);
  // Adds voice `index` into out[0, frames); false once it ended.
  bool mixVoice(Voice& v, float* out, int frames);

  SpscRing<AudioCommand, kQueueSize> commands_;
  std::array<Voice, kMaxVoices> voices_{};
  std::array<VoiceReport, kMaxVoices> reports_{};
  float master_ = 1;
};

}  // namespace engine
