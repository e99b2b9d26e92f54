/*
 * The main thread's half of the sound system: it owns the device, the mixer, the recorder and a
 * table of voice slots. Start claims a slot, and commands go to the mixer's queue, with a backlog
 * that keeps their order when the queue is full. The device calls Render on its own thread to mix,
 * record and mute. Ended voices are reported back through atomics, and reclaim then frees their
 * slots and buffers. Whatever Render uses may be replaced only while the device is stopped.
 */
#include "engine/audio/AudioSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/null/NullAudioDevice.h"
#include "engine/audio/null/SteppedAudioDevice.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/audio/wav/WavRecorder.h"
#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"

namespace engine {

AudioSystem::AudioSystem(Runtime& engine) : engine_(engine), slots_(AudioMixer::kMaxVoices) {
  hook_ = engine_.AddFrameHook(FramePhase::EndOfFrame, [this] { onEndOfFrame(); });
  Settings settings;
  // An engine starts without a sound card; that takes a later Open with Output::Device.
  settings.output = engine_.manualClock() ? Output::Stepped : Output::Null;
  (void)Open(settings);
}

AudioSystem::~AudioSystem() {
  if (Status closed = Close(); !closed) Log::Error(fmt::format("audio: {}", closed.error()));
  // The hook holds `this`, so it must not outlive the object.
  engine_.RemoveFrameHook(hook_);
}

Status AudioSystem::Close() {
  // The device stops first, because Render uses the recorder and the mixer without a lock.
  // stepped_ points into device_ and has to be cleared with it.
  if (device_) device_->Stop();
  device_.reset();
  stepped_ = nullptr;
  Status result = Ok();
  if (recorder_) {
    result = recorder_->Close();
    recorder_.reset();
  }
  return result;
}

Status AudioSystem::Open(const Settings& settings) {
  Status closed = Close();
  if (!closed) Log::Error(fmt::format("audio: {}", closed.error()));
  // Old handles stop matching here. The generation counter runs on, so they cannot match voices
  // started later either.
  for (Slot& slot : slots_) slot = Slot{};
  backlog_.clear();
  mixer_ = std::make_unique<AudioMixer>();
  mute_ = settings.mute;

  if (settings.output == Output::Device) {
    auto card = SdlAudioDevice::Open(settings.sampleRate);
    if (card) {
      device_ = std::move(*card);
    } else {
      Log::Warning(fmt::format("audio: no sound card ({}); the mix is consumed in real time without one",
                               card.error()));
    }
  } else if (settings.output == Output::Stepped) {
    auto stepped = std::make_unique<SteppedAudioDevice>(settings.sampleRate);
    // A second, non-owning pointer, so that onEndOfFrame can advance the device.
    stepped_ = stepped.get();
    device_ = std::move(stepped);
  }
  if (!device_) device_ = std::make_unique<NullAudioDevice>(settings.sampleRate);
  // The device decides the rate; all conversions between seconds and frames use this value, not
  // the requested one.
  rate_ = device_->sampleRate();
  // A new mixer starts at full volume, so the stored master volume is sent before the device runs.
  send(AudioCommand{.type = AudioCommand::SetMaster, .volume = master_});

  Status result = Ok();
  if (!settings.recordPath.empty()) {
    // Set up before the device starts, since Render reads recorder_ from then on. A recording that
    // cannot be opened is returned as the failure, but the sound output still starts.
    auto recorder = WavRecorder::Open(settings.recordPath, rate_);
    if (recorder)
      recorder_ = std::move(*recorder);
    else
      result = Fail(recorder.error());
  }
  if (Status started = device_->Start(*this); !started) {
    Log::Warning(fmt::format("audio: the {} output cannot start ({}); using the null device", device_->name(),
                             started.error()));
    // Keeps the same rate, which the recorder was opened with. stepped_ would point to the
    // destroyed device if it were not cleared.
    device_ = std::make_unique<NullAudioDevice>(rate_);
    stepped_ = nullptr;
    (void)device_->Start(*this);
  }
  return result;
}

const char* AudioSystem::outputName() const { return device_ ? device_->name() : "none"; }

void AudioSystem::Render(float* out, int frames) {
  mixer_->Mix(out, frames);
  // Recorded before muting, so a muted run still writes the full mix.
  if (recorder_) recorder_->Push(out, frames);
  if (mute_) std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * AudioMixer::kChannels);
}

void AudioSystem::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  send(AudioCommand{.type = AudioCommand::SetMaster, .volume = master_});
}

void AudioSystem::flushBacklog() {
  // Sends the oldest first and stops at the first refusal; the rest keep their order.
  std::size_t sent = 0;
  while (sent < backlog_.size() && mixer_->Submit(backlog_[sent])) ++sent;
  backlog_.erase(backlog_.begin(), backlog_.begin() + static_cast<std::ptrdiff_t>(sent));
}

void AudioSystem::send(const AudioCommand& command) {
  if (!backlog_.empty()) flushBacklog();
  // A command goes straight to the queue only when nothing waits ahead of it; otherwise a volume
  // change could overtake the Start of its own voice.
  if (backlog_.empty() && mixer_->Submit(command)) return;
  backlog_.push_back(command);
}

void AudioSystem::reclaim() {
  for (int i = 0; i < AudioMixer::kMaxVoices; ++i) {
    Slot& slot = slots_[i];
    // The report names a generation, so an old one cannot free a newer voice: if 7 ended and the
    // slot now holds 9, it stays. The buffer is released only here or in Open, once the audio
    // thread no longer reads it.
    if (slot.inUse && mixer_->report(i).ended.load(std::memory_order_acquire) == slot.generation) {
      slot.inUse = false;
      slot.data.reset();
    }
  }
}

void AudioSystem::onEndOfFrame() {
  // Advanced first, so that queue space it makes and voices it ends are picked up by the two calls
  // below.
  if (stepped_) stepped_->Advance(engine_.time().unscaledDeltaTime);
  flushBacklog();
  reclaim();
}

VoiceHandle AudioSystem::Start(const VoiceStart& start) {
  if (!start.data || start.data->empty()) return {};
  auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.inUse; });
  if (free == slots_.end()) {
    // Slots are normally freed at the end of a frame; this catches voices that have ended since
    // then.
    reclaim();
    free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.inUse; });
  }
  if (free == slots_.end()) {
    if (!warnedFull_)
      Log::Warning(fmt::format("audio: all {} voices are playing; a sound is dropped", slots_.size()));
    // One warning covers a run of dropped sounds; the next successful start allows another.
    warnedFull_ = true;
    return {};
  }
  warnedFull_ = false;
  free->inUse = true;
  free->generation = nextGeneration_++;
  // 0 is skipped on wrap-around because an unused report reads 0, and a voice with that generation
  // would seem to have ended already.
  if (nextGeneration_ == 0) nextGeneration_ = 1;
  // Keeps the buffer alive while the audio thread reads it through the raw pointer in the command.
  free->data = start.data;
  VoiceHandle voice{static_cast<int>(free - slots_.begin()), free->generation};
  const auto frames = static_cast<std::int64_t>(start.data->size() / AudioMixer::kChannels);
  AudioCommand c = commandFor(AudioCommand::Start, voice);
  c.data = start.data->data();
  c.frames = frames;
  // At 48000 Hz, 1.5 seconds is frame 72000; in a buffer of 48000 frames it is held to the last
  // one, 47999.
  c.position =
      std::clamp(start.startSeconds * rate_, 0.0, static_cast<double>(std::max<std::int64_t>(frames - 1, 0)));
  c.delayFrames = start.delaySeconds > 0 ? static_cast<std::int64_t>(start.delaySeconds * rate_) : 0;
  c.volume = start.volume;
  c.pitch = start.pitch;
  c.loop = start.loop;
  send(c);
  return voice;
}

bool AudioSystem::owns(VoiceHandle voice) const {
  // The index is tested before it is used, so an empty or stale handle simply gives false.
  return voice.index >= 0 && voice.index < AudioMixer::kMaxVoices && slots_[voice.index].inUse &&
         slots_[voice.index].generation == voice.generation;
}

AudioCommand AudioSystem::commandFor(AudioCommand::Type type, VoiceHandle voice) const {
  AudioCommand c;
  c.type = type;
  c.voice = static_cast<std::uint16_t>(voice.index);
  c.generation = voice.generation;
  return c;
}

void AudioSystem::Stop(VoiceHandle& voice) {
  // This only asks: the slot stays in use until the mixer reports the end. The caller's handle is
  // cleared at once, owned or not.
  if (owns(voice)) send(commandFor(AudioCommand::Stop, voice));
  voice = {};
}

void AudioSystem::SetPaused(VoiceHandle voice, bool paused) {
  if (owns(voice)) send(commandFor(paused ? AudioCommand::Pause : AudioCommand::Resume, voice));
}

void AudioSystem::SetVolume(VoiceHandle voice, float volume) {
  if (!owns(voice)) return;
  AudioCommand c = commandFor(AudioCommand::SetVolume, voice);
  c.volume = volume;
  send(c);
}

void AudioSystem::SetPitch(VoiceHandle voice, float pitch) {
  if (!owns(voice)) return;
  AudioCommand c = commandFor(AudioCommand::SetPitch, voice);
  c.pitch = pitch;
  send(c);
}

void AudioSystem::SetLoop(VoiceHandle voice, bool loop) {
  if (!owns(voice)) return;
  AudioCommand c = commandFor(AudioCommand::SetLoop, voice);
  c.loop = loop;
  send(c);
}

void AudioSystem::Seek(VoiceHandle voice, double seconds) {
  if (!owns(voice)) return;
  AudioCommand c = commandFor(AudioCommand::Seek, voice);
  c.position = std::max(0.0, seconds * rate_);
  send(c);
}

bool AudioSystem::IsActive(VoiceHandle voice) const {
  // A voice can have ended while its slot still waits for reclaim, so owning the slot is not
  // enough.
  return owns(voice) && mixer_->report(voice.index).ended.load(std::memory_order_acquire) != voice.generation;
}

double AudioSystem::Position(VoiceHandle voice) const {
  if (!IsActive(voice)) return 0;
  // Frames to seconds: 24000 at 48000 Hz is 0.5.
  return mixer_->report(voice.index).position.load(std::memory_order_relaxed) / rate_;
}

int AudioSystem::activeVoices() const {
  int n = 0;
  for (int i = 0; i < AudioMixer::kMaxVoices; ++i)
    if (IsActive({i, slots_[i].generation})) ++n;
  return n;
}

}  // namespace engine
