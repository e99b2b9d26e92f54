/*
 * Controls one main voice and a list of one-shot voices, all held as handles into the audio
 * system. Setters store their value first and then pass it to the voices there are, so what is set
 * before anything plays is picked up by the next start. Handles may outlast their voices, because
 * the system ignores those it no longer owns. Position and pause state are partly kept here, for
 * times when no voice can answer.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

// Only playing starts the engine's audio system; everything else has nothing to change without it.
AudioSystem* AudioSource::audio() const {
  Runtime* engine = Runtime::Current();
  return engine ? engine->FindService<AudioSystem>() : nullptr;
}

AudioSystem* AudioSource::startAudio() const {
  Runtime* engine = Runtime::Current();
  return engine ? &engine->Service<AudioSystem>() : nullptr;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again leaves it playing. A start time set earlier is kept for the new
  // clip, and the audio system clamps it to that clip's length.
  if (clip == clip_) return;
  if (AudioSystem* a = audio(); a && voice_) a->Stop(voice_);
  paused_ = false;
  clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
  // std::clamp lets NaN through, hence the separate test.
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  AudioSystem* a = audio();
  if (!a) return;
  a->SetVolume(voice_, effectiveVolume());
  // Each one-shot keeps its own scale: volume 0.5 with scale 0.8 plays at 0.4.
  for (auto& shot : oneShots_) a->SetVolume(shot.voice, effectiveVolume(shot.scale));
}

void AudioSource::setMute(bool mute) {
  mute_ = mute;
  // Sends the effective volume again; volume_ itself is unchanged, so unmuting brings the old
  // level back.
  setVolume(volume_);
}

void AudioSource::setPitch(float pitch) {
  pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, 3.0f);
  AudioSystem* a = audio();
  if (!a) return;
  a->SetPitch(voice_, pitch_);
  for (auto& shot : oneShots_) a->SetPitch(shot.voice, pitch_);
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (AudioSystem* a = audio()) a->SetLoop(voice_, loop_);
}

double AudioSource::time() const {
  AudioSystem* a = audio();
  // While paused, the recorded time answers, as the mixer's position follows commands only once
  // the audio thread has taken them.
  if (a && a->IsActive(voice_)) return paused_ ? pausedTime_ : a->Position(voice_);
  return startAt_;
}

void AudioSource::setTime(double seconds) {
  const double length = clip_ ? clip_->length() : 0.0;
  const double t = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, length);
  AudioSystem* a = audio();
  if (a && a->IsActive(voice_)) {
    a->Seek(voice_, t);
    pausedTime_ = t;
  } else {
    startAt_ = t;
  }
}

bool AudioSource::isPlaying() const {
  AudioSystem* a = audio();
  return a && !paused_ && a->IsActive(voice_);
}

void AudioSource::start(double delay) {
  AudioSystem* a = startAudio();
  // Returning here leaves a playing voice and the stored start time untouched.
  if (!a || !clip_ || !isActiveAndEnabled()) return;
  a->Stop(voice_);
  paused_ = false;
  VoiceStart s;
  // If the conversion fails this is null, and Start then gives an empty handle.
  s.data = clip_->MixData(a->sampleRate());
  s.startSeconds = startAt_;
  s.delaySeconds = delay;
  s.volume = effectiveVolume();
  s.pitch = pitch_;
  s.loop = loop_;
  voice_ = a->Start(s);
  // The start time is used once: set to 2 seconds, the next Play begins there and the one after it
  // at 0.
  startAt_ = 0;
}

void AudioSource::Play() { start(0); }

AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume) {
  if (!clip) return nullptr;
  SceneObject* object = SceneObject::Create("One shot audio");
  object->transform()->setPosition(position);
  auto* source = object->AddComponent<AudioSource>();
  source->setVolume(volume);
  // Must be read before the move below empties the pointer.
  const double seconds = clip->length();
  source->setClip(std::move(clip));
  source->Play();
  Destroy(object, static_cast<float>(seconds));
  return source;
}

void AudioSource::PlayDelayed(float delay) { start(std::isnan(delay) ? 0.0 : std::max(0.0f, delay)); }

void AudioSource::dropEndedOneShots() {
  AudioSystem* a = audio();
  std::erase_if(oneShots_, [a](const OneShot& s) { return !a || !a->IsActive(s.voice); });
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  AudioSystem* a = startAudio();
  if (!a || !clip || !isActiveAndEnabled()) return;
  // Ended one-shots are cleared out here, so the list does not grow with every shot.
  dropEndedOneShots();
  // There is no upper limit: scale 2 at volume 1 plays at twice the clip's level.
  const float scale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
  VoiceStart s;
  s.data = clip->MixData(a->sampleRate());
  s.volume = effectiveVolume(scale);
  s.pitch = pitch_;
  if (VoiceHandle voice = a->Start(s)) oneShots_.push_back({voice, scale});
}

// Leaves the stored start time alone; Stop is this plus a reset of it.
void AudioSource::silence() {
  paused_ = false;
  AudioSystem* a = audio();
  if (!a) return;
  a->Stop(voice_);
  for (auto& shot : oneShots_) a->Stop(shot.voice);
  oneShots_.clear();
}

void AudioSource::Stop() {
  silence();
  startAt_ = 0;
}

void AudioSource::Pause() {
  AudioSystem* a = audio();
  // One-shots are paused only together with an active main voice.
  if (!a || paused_ || !a->IsActive(voice_)) return;
  pausedTime_ = a->Position(voice_);
  paused_ = true;
  a->SetPaused(voice_, true);
  for (auto& shot : oneShots_) a->SetPaused(shot.voice, true);
}

void AudioSource::UnPause() {
  AudioSystem* a = audio();
  if (!a || !paused_) return;
  paused_ = false;
  a->SetPaused(voice_, false);
  for (auto& shot : oneShots_) a->SetPaused(shot.voice, false);
}

void AudioSource::onEnable() {
  // Runs at each enabling, not just the first, and starts from the beginning because onDisable has
  // stopped the source.
  if (playOnAwake && clip_) Play();
}

void AudioSource::onDisable() { Stop(); }

void AudioSource::onDestroy() { silence(); }

}  // namespace engine
