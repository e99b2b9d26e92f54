/*
 * Mixes the active voices into one stereo block per Mix call. Queued commands are applied first,
 * so a change takes effect at a block boundary; then each playing voice adds its samples and the
 * sum is clamped. Positions and finished generations go back through the atomics in reports_.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

void AudioMixer::apply(const AudioCommand& c) {
  if (c.type == AudioCommand::SetMaster) {
    master_ = c.volume;
    return;
  }
  // SetMaster is handled above because it addresses no voice, so its index is not checked.
  if (c.voice >= kMaxVoices) return;
  Voice& v = voices_[c.voice];
  if (c.type == AudioCommand::Start) {
    // Ending the old sound first reports its generation as ended; overwriting the slot would lose
    // that report and its buffer would not be released.
    if (v.active && v.generation != c.generation) end(c.voice);
    v = Voice{c.data,   c.frames, c.delayFrames, c.position, c.generation,
              c.volume, c.pitch,  c.loop,        true,       false};
    reports_[c.voice].position.store(c.position, std::memory_order_relaxed);
    return;
  }
  // Drops late commands: a Stop for generation 4 must not touch generation 5 in the same slot.
  if (!v.active || v.generation != c.generation) return;
  switch (c.type) {
    case AudioCommand::Stop:
      end(c.voice);
      break;
    case AudioCommand::Pause:
      v.paused = true;
      break;
    case AudioCommand::Resume:
      v.paused = false;
      break;
    case AudioCommand::SetVolume:
      v.volume = c.volume;
      break;
    case AudioCommand::SetPitch:
      v.pitch = c.pitch;
      break;
    case AudioCommand::SetLoop:
      v.loop = c.loop;
      break;
    case AudioCommand::Seek:
      v.position = std::clamp(c.position, 0.0, static_cast<double>(std::max<std::int64_t>(v.frames - 1, 0)));
      break;
    default:
      break;
  }
}

void AudioMixer::end(int index) {
  Voice& v = voices_[index];
  v.active = false;
  v.data = nullptr;
  reports_[index].position.store(0, std::memory_order_relaxed);
  // Release: the main thread frees the buffer only after it sees this.
  reports_[index].ended.store(v.generation, std::memory_order_release);
}

// Adds to `out` and returns false once the voice is finished, leaving the caller to end it.
bool AudioMixer::mixVoice(Voice& v, float* out, int frames) {
  int i = 0;
  if (v.delay > 0) {
    // With a delay of 700 and blocks of 512, the first block is skipped whole and the next starts
    // at frame 188.
    const std::int64_t skip = std::min<std::int64_t>(v.delay, frames);
    v.delay -= skip;
    i = static_cast<int>(skip);
  }
  if (v.frames <= 0) return false;
  const float gain = v.volume * master_;
  // At normal pitch on a whole frame no interpolation is needed, so samples are added in runs.
  // Looping 100 frames from 90 into a block of 64 adds 10, wraps, then adds 54.
  if (v.pitch == 1.0f && v.position == std::floor(v.position)) {
    auto at = static_cast<std::int64_t>(v.position);
    while (i < frames) {
      const int n = static_cast<int>(std::min<std::int64_t>(frames - i, v.frames - at));
      const float* in = v.data + at * kChannels;
      float* o = out + i * kChannels;
      for (int k = 0; k < n * kChannels; ++k) o[k] += in[k] * gain;
      i += n;
      at += n;
      if (at >= v.frames) {
        if (!v.loop) return false;
        at = 0;
      }
    }
    v.position = static_cast<double>(at);
    return true;
  }
  if (v.pitch <= 0.0f) return true;  // holds its place, silent
  const double step = v.pitch;
  const double last = static_cast<double>(v.frames - 1);
  double p = v.position;
  for (; i < frames; ++i) {
    const auto a = static_cast<std::int64_t>(p);
    const float t = static_cast<float>(p - static_cast<double>(a));
    // The last frame blends towards frame 0 when looping and otherwise holds its own value.
    const std::int64_t b = a + 1 < v.frames ? a + 1 : (v.loop ? 0 : a);
    const float* fa = v.data + a * kChannels;
    const float* fb = v.data + b * kChannels;
    out[i * kChannels] += (fa[0] + (fb[0] - fa[0]) * t) * gain;
    out[i * kChannels + 1] += (fa[1] + (fb[1] - fa[1]) * t) * gain;
    p += step;
    if (p > last) {
      if (!v.loop) {
        if (p >= static_cast<double>(v.frames)) return false;
      } else if (p >= static_cast<double>(v.frames)) {
        // fmod also covers a step longer than the clip. With 100 frames, 98.5 plus 2 wraps to 0.5.
        p = std::fmod(p, static_cast<double>(v.frames));
      }
    }
  }
  v.position = p;
  return true;
}

void AudioMixer::Mix(float* out, int frames) {
  AudioCommand command;
  while (commands_.TryPop(command)) apply(command);
  // Must precede the voices, which add to the buffer.
  std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * kChannels);
  for (int index = 0; index < kMaxVoices; ++index) {
    Voice& v = voices_[index];
    if (!v.active || v.paused) continue;
    if (!mixVoice(v, out, frames)) {
      end(index);
      continue;
    }
    reports_[index].position.store(v.position, std::memory_order_relaxed);
  }
  // Summed in float, so many loud voices saturate instead of wrapping.
  for (int k = 0; k < frames * kChannels; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

}  // namespace engine
