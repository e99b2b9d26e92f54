// The application's sounds on three kinds of channel: one background-music channel on the
// manager's own object, music channels by generated GUID (and by the path they were started
// with), and fire-and-forget sound effects. Every channel and effect is a child object of the
// manager holding one audio source. Clips come from the built-in resources by name, or by a web
// request from the persistent data directory or else the package's streaming-assets folder.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Value.h"
#include "engine/scene/Component.h"
#include "engine/scene/PersistentSingleton.h"
#include "engine/tasks/FrameTask.h"

namespace sprout {

class AudioManager : public engine::Component {
 public:
  enum class LoadPath { Resources = 0, StreamingAssets = 1 };
  using ClipPtr = std::shared_ptr<engine::AudioClip>;

  static AudioManager* Instance() { return instance_.Instance(); }
  static bool IsInited() { return instance_.exists(); }

  LoadPath loadPath = LoadPath::Resources;
  std::string searchPath;

  engine::AudioSource* BgmAudioSource() const { return m_musicAS.get(); }
  // The listener's volume: the master volume of all sound.
  float volume() const;
  void setVolume(float volume);
  float bgMusicVolume() const;
  void setBgMusicVolume(float volume);

  void PlaySoundEffect(const std::string& resourcePath, float volume = 1.0f, float delay = 0.0f,
                       bool useSearchPath = true);
  void PlaySoundEffect(ClipPtr clip, float volume = 1.0f, float delay = 0.0f);
  void StopSoundEffect(const std::string& resourcePath);

  // The channel's GUID, or nil.
  engine::Value PlayMusic(const std::string& resourcePath, float volume = 1.0f, bool isLoop = true,
                          bool dontDestroy = false, bool useSearchPath = true);
  engine::Value PlayMusic(ClipPtr clip, float volume = 1.0f, bool isLoop = true, bool dontDestroy = false);
  void StopMusicByGUID(const std::string& guid);
  void StopMusicByPath(const std::string& path);
  engine::AudioSource* GetMusicByGUID(const std::string& guid) const;
  engine::AudioSource* GetMusicByPath(const std::string& path) const;

  void PlayBgMusic(const std::string& resourcePath, bool isContinue = true, bool useSearchPath = true);
  void PlayBgMusic(ClipPtr clip, bool isContinue = true);
  void StopBgMusic();
  void StopAll(bool stopBgMusic = false);

  // A new GUID in the 8-4-4-4-12 lower-case form.
  static std::string NewGuid();

 protected:
  void onCreate() override;
  void onDestroy() override;
  void onFixedUpdate() override;

 private:
  using Channels = std::vector<std::pair<std::string, engine::Handle<engine::AudioSource>>>;
  using ClipTarget = std::function<void(ClipPtr)>;

  // Loads prefix + path as loadPath says and hands a clip to `then`; a missing one is warned about
  // and `then` never runs. Built-in resources answer at once, web requests in a later frame.
  void loadClip(const std::string& resourcePath, bool useSearchPath, bool warnWhenMissing, ClipTarget then);
  engine::FrameTask<> loadTask(std::string path, bool useSearchPath, ClipTarget then);
  engine::FrameTask<> delayedEffect(engine::Handle<engine::AudioSource> source, float delay, double length);
  engine::FrameTask<> destroyAfter(engine::Handle<engine::SceneObject> object, double seconds);
  std::string prefixed(const std::string& path, bool useSearchPath) const;
  std::string startChannel(ClipPtr clip, float volume, bool isLoop, bool dontDestroy);
  void startBgMusic(ClipPtr clip, bool isContinue, const std::string& fromPath);

  engine::Handle<engine::AudioSource> m_musicAS;
  Channels m_musicAudio;      // by GUID, in the order they started
  Channels m_musicPathAudio;  // by path
  std::vector<std::string> m_removeGuids;
  std::string bgPath_;  // the path the background clip was loaded from; empty for a clip given directly

  static engine::PersistentSingleton<AudioManager> instance_;
};

}  // namespace sprout
