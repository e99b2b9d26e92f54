// Plays clips from a scene object. The main voice follows clip, volume, pitch, loop and mute;
// one-shots are extra voices of their own clip that overlap it and each other. A source whose
// object is deactivated or destroyed, or that is disabled, goes silent at once.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A new clip stops the one playing.
  void setClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  void setVolume(float volume);  // clamped to 0..1
  float pitch() const { return pitch_; }
  void setPitch(float pitch);  // clamped to 0..3; 0 holds the sound where it is
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  bool mute() const { return mute_; }
  void setMute(bool mute);
  bool playOnAwake = true;

  // Seconds into the clip of the main voice; set while stopped, it is where the next Play starts.
  double time() const;
  void setTime(double seconds);
  // The main voice plays (or waits out its delay) and is not paused.
  bool isPlaying() const;

  void Play();
  void PlayDelayed(float delay);
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  // Plays a clip once from a new object at `position`, which is destroyed when the clip has had
  // its time (scaled, as scene time). Null without a clip.
  static AudioSource* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume = 1.0f);
  // Stops the main voice and the one-shots.
  void Stop();
  void Pause();
  void UnPause();

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  struct OneShot {
    VoiceHandle voice;
    float scale = 1;
  };
  AudioSystem* audio() const;
  AudioSystem* startAudio() const;
  float effectiveVolume(float scale = 1.0f) const { return mute_ ? 0.0f : volume_ * scale; }
  void start(double delay);
  void silence();
  void dropEndedOneShots();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool paused_ = false;
  double startAt_ = 0;
  double pausedTime_ = 0;
  VoiceHandle voice_;
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
