/*
 * Plays sounds through audio sources on child objects and keeps track of the music ones. A path
 * goes through a load that is either immediate or a frame task, and the clip then reaches the same
 * code as a clip given directly. Music channels are listed by GUID and, when started by path, also
 * by path; both lists hold handles to the same source, so stopping a channel has to clear both.
 * Effects are in no list: a timer task destroys each, and StopSoundEffect finds them by object
 * name. onFixedUpdate removes music channels that have ended.
 */
#include "audio/AudioManager.h"

#include <fmt/format.h>

#include <filesystem>
#include <random>

#include "audio/AudioLoadRoots.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/net/DownloadHandlerAudioClip.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace sprout {

using engine::AudioSource;
using engine::Handle;
using engine::Log;
using engine::SceneObject;

engine::PersistentSingleton<AudioManager> AudioManager::instance_("[AudioManager]");

namespace {

template <class Map>
auto FindKey(Map& channels, const std::string& key) {
  return std::find_if(channels.begin(), channels.end(), [&](const auto& e) { return e.first == key; });
}

// Callers pass a live source: null would match the first entry whose source is gone.
template <class Map>
auto FindSource(Map& channels, const AudioSource* source) {
  return std::find_if(channels.begin(), channels.end(),
                      [&](const auto& e) { return e.second.get() == source; });
}

// A child of the manager at its origin.
SceneObject* ChildObject(engine::Transform* parent, const std::string& name, bool keepAcrossScenes) {
  SceneObject* object = SceneObject::Create(name);
  if (keepAcrossScenes) engine::KeepAcrossScenes(object);
  object->transform()->SetParent(parent, false);
  object->transform()->localPosition = {0, 0, 0};
  return object;
}

AudioSource* AddSource(SceneObject* object, std::shared_ptr<engine::AudioClip> clip, float volume,
                       bool loop) {
  auto* source = object->AddComponent<AudioSource>();
  // Off, so that the sound starts at the caller's Play, which may come after a delay.
  source->playOnAwake = false;
  source->setLoop(loop);
  source->setVolume(volume);
  source->setClip(std::move(clip));
  return source;
}

// Stopped first, so it is silent from now on, not from the end of the frame.
void StopAndDestroy(SceneObject* object) {
  for (AudioSource* source : object->GetComponents<AudioSource>()) source->Stop();
  engine::Destroy(object);
}

}  // namespace

std::string AudioManager::NewGuid() {
  // One generator serves all calls without a lock, so calls must not overlap on different threads.
  static std::mt19937_64 random{std::random_device{}()};
  std::uint64_t high = random(), low = random();
  // The version digit opens the third group, which is therefore always 4xxx. The variant takes the
  // top two bits of the low half as binary 10, so the fourth group opens with 8, 9, a or b.
  high = (high & ~std::uint64_t{0xF000}) | 0x4000;                         // version 4
  low = (low & ~(std::uint64_t{0xC} << 60)) | (std::uint64_t{0x8} << 60);  // variant 1
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF, high & 0xFFFF,
                     low >> 48, low & 0xFFFFFFFFFFFFull);
}

void AudioManager::onCreate() {
  // An instance that cannot claim the singleton gets no background source, and its
  // background-music calls do nothing.
  if (!instance_.Claim(this)) return;
  // A source already on the object is taken over with its own settings; only a new one is set to
  // loop.
  AudioSource* background = sceneObject()->GetComponent<AudioSource>();
  if (!background) {
    background = sceneObject()->AddComponent<AudioSource>();
    background->playOnAwake = false;
    background->setLoop(true);
  }
  m_musicAS = background;
}

void AudioManager::onDestroy() { instance_.Release(this); }

float AudioManager::volume() const { return engine::AudioListener::volume(); }
void AudioManager::setVolume(float volume) { engine::AudioListener::setVolume(volume); }

float AudioManager::bgMusicVolume() const { return m_musicAS ? m_musicAS->volume() : 0.0f; }
void AudioManager::setBgMusicVolume(float volume) {
  if (AudioSource* s = m_musicAS.get()) s->setVolume(volume);
}

std::string AudioManager::prefixed(const std::string& path, bool useSearchPath) const {
  return (useSearchPath ? searchPath : std::string()) + path;
}

// With built-in resources `then` runs before this returns; with StreamingAssets it runs from the
// task, so callers capture a handle to the manager and test it. warnWhenMissing counts only for
// built-in resources, as the task logs its request errors itself.
void AudioManager::loadClip(const std::string& resourcePath, bool useSearchPath, bool warnWhenMissing,
                            ClipTarget then) {
  if (loadPath == LoadPath::StreamingAssets) {
    StartTask(loadTask(resourcePath, useSearchPath, std::move(then)));
    return;
  }
  ClipPtr clip = engine::AudioClip::LoadResource(prefixed(resourcePath, useSearchPath));
  if (!clip) {
    if (warnWhenMissing) Log::Warning("Sound not found: " + resourcePath);
    return;
  }
  then(std::move(clip));
}

// Path and callback are taken by value, because the coroutine goes on after the caller's arguments
// are gone.
engine::FrameTask<> AudioManager::loadTask(std::string path, bool useSearchPath, ClipTarget then) {
  const std::string relative = prefixed(path, useSearchPath);
  std::error_code ec;
  // With an error code the test does not throw on a file-system error but counts the file as
  // absent, and the package folder is used.
  const bool persistent = std::filesystem::exists(
      std::filesystem::path(AudioLoadRoots::persistentDataFolder() + "/" + relative), ec);
  const std::string url =
      (persistent ? AudioLoadRoots::persistentDataPath() : AudioLoadRoots::streamingAssetPath()) + relative;
  engine::WebRequest request(url);
  auto handler = std::make_shared<engine::DownloadHandlerAudioClip>(url);
  request.setDownloadHandler(handler);
  co_await request.Send();
  if (!request.error().empty()) {
    Log::Warning("Sound not found: " + request.error());
    co_return;
  }
  // A request that succeeds but yields no clip ends here without a warning.
  if (ClipPtr clip = handler->audioClip()) then(std::move(clip));
}

void AudioManager::PlaySoundEffect(const std::string& resourcePath, float volume, float delay,
                                   bool useSearchPath) {
  // Tested before loading, so a muted game does not load the clip at all. The clip overload tests
  // again, as the volume may have changed during a web load.
  if (this->volume() < 0.01f) return;
  Handle<AudioManager> self(this);
  loadClip(resourcePath, useSearchPath, true, [self, resourcePath, volume, delay](ClipPtr clip) {
    if (!self) return;
    // The clip's name becomes the child object's name, which is what StopSoundEffect searches for
    // the path.
    clip->setName(resourcePath);
    self->PlaySoundEffect(std::move(clip), volume, delay);
  });
}

void AudioManager::PlaySoundEffect(ClipPtr clip, float volume, float delay) {
  if (!clip || this->volume() < 0.01f) return;
  SceneObject* object = ChildObject(transform(), clip->name(), false);
  // Read now, because the clip is moved away on the next line.
  const double length = clip->length();
  AudioSource* source = AddSource(object, std::move(clip), volume, false);
  if (delay <= 0) {
    source->Play();
    StartTask(destroyAfter(Handle<SceneObject>(object), length));
  } else {
    StartTask(delayedEffect(Handle<AudioSource>(source), delay, length));
  }
}

engine::FrameTask<> AudioManager::destroyAfter(Handle<SceneObject> object, double seconds) {
  co_await engine::WaitSeconds(seconds);
  if (SceneObject* o = object.get()) engine::Destroy(o);
}

// The source may be destroyed during either wait, so the handle is asked again after each. With a
// delay of 0.5 and a length of 2 the sound starts at 0.5 s and its object goes at 2.5 s.
engine::FrameTask<> AudioManager::delayedEffect(Handle<AudioSource> source, float delay, double length) {
  co_await engine::WaitSeconds(delay);
  if (AudioSource* s = source.get())
    s->Play();
  else
    co_return;
  co_await engine::WaitSeconds(length);
  if (AudioSource* s = source.get()) engine::Destroy(s->sceneObject());
}

// Stops at most one object, the first match among the children. The name only has to contain the
// path, so "hit" also matches "ui/hit_soft", and an empty path matches any name. An effect still
// waiting for its delay can match too. Looping sources are skipped, which spares looping music.
void AudioManager::StopSoundEffect(const std::string& resourcePath) {
  for (engine::Transform* child : transform()->children()) {
    SceneObject* object = child->sceneObject();
    // One already on its way out was stopped by an earlier call.
    if (!object->activeInHierarchy() || object->destroyRequested()) continue;
    AudioSource* source = object->GetComponent<AudioSource>();
    if (!source || source == m_musicAS.get() || source->loop()) continue;
    if (object->name().find(resourcePath) == std::string::npos) continue;
    StopAndDestroy(object);
    return;
  }
}

// The one place where music channels are made. The source is already playing when it is listed, so
// the next onFixedUpdate does not take it for one that has ended. Without a clip the GUID is empty
// and nothing is created.
std::string AudioManager::startChannel(ClipPtr clip, float volume, bool isLoop, bool dontDestroy) {
  if (!clip) return {};
  std::string guid = NewGuid();
  SceneObject* object = ChildObject(transform(), "Music_" + guid, dontDestroy);
  AudioSource* source = AddSource(object, std::move(clip), volume, isLoop);
  source->Play();
  m_musicAudio.emplace_back(guid, source);
  return guid;
}

engine::Value AudioManager::PlayMusic(ClipPtr clip, float volume, bool isLoop, bool dontDestroy) {
  std::string guid = startChannel(std::move(clip), volume, isLoop, dontDestroy);
  return guid.empty() ? engine::Value() : engine::Value(guid);
}

engine::Value AudioManager::PlayMusic(const std::string& resourcePath, float volume, bool isLoop,
                                      bool dontDestroy, bool useSearchPath) {
  if (resourcePath.empty()) {
    Log::Warning("PlayMusic got Null or empty resourcePath");
    return {};
  }
  // A path whose source is still alive is not loaded again: a playing channel is left as it is, a
  // stopped one restarts with the new isLoop, and volume and dontDestroy are ignored. If the
  // source is gone, the code goes on to load and replaces the old entry.
  if (auto known = FindKey(m_musicPathAudio, resourcePath);
      known != m_musicPathAudio.end() && known->second) {
    AudioSource* source = known->second.get();
    if (!source->isPlaying()) {
      source->setLoop(isLoop);
      source->Play();
    }
    auto byGuid = FindSource(m_musicAudio, source);
    return byGuid == m_musicAudio.end() ? engine::Value() : engine::Value(byGuid->first);
  }
  Handle<AudioManager> self(this);
  // Run by both kinds of load. It starts the channel, then copies the handle from the GUID list to
  // the path list, so both name the same source and each path has one entry.
  auto record = [self, resourcePath, volume, isLoop, dontDestroy](ClipPtr clip) -> std::string {
    if (!self) return {};
    std::string guid = self->startChannel(std::move(clip), volume, isLoop, dontDestroy);
    auto byGuid = FindKey(self->m_musicAudio, guid);
    if (byGuid == self->m_musicAudio.end()) return {};
    auto known = FindKey(self->m_musicPathAudio, resourcePath);
    if (known != self->m_musicPathAudio.end())
      known->second = byGuid->second;
    else
      self->m_musicPathAudio.emplace_back(resourcePath, byGuid->second);
    return guid;
  };
  if (loadPath == LoadPath::StreamingAssets) {
    StartTask(loadTask(resourcePath, useSearchPath, [record](ClipPtr clip) { record(std::move(clip)); }));
    // The channel does not exist yet, so there is no GUID to return; once loaded, it can be found
    // with GetMusicByPath.
    return {};
  }
  // Loaded here and not through loadClip, because the GUID made by `record` has to be returned.
  ClipPtr clip = engine::AudioClip::LoadResource(prefixed(resourcePath, useSearchPath));
  std::string guid = clip ? record(std::move(clip)) : std::string();
  return guid.empty() ? engine::Value() : engine::Value(guid);
}

void AudioManager::StopMusicByGUID(const std::string& guid) {
  auto entry = FindKey(m_musicAudio, guid);
  if (entry == m_musicAudio.end()) return;
  if (AudioSource* source = entry->second.get()) {
    // The path entry is found by comparing sources, so it has to go while the source is still
    // alive.
    if (auto path = FindSource(m_musicPathAudio, source); path != m_musicPathAudio.end())
      m_musicPathAudio.erase(path);
    StopAndDestroy(source->sceneObject());
  }
  // Done even when the source is already gone, which is how onFixedUpdate clears entries of
  // destroyed objects.
  m_musicAudio.erase(FindKey(m_musicAudio, guid));
}

// The mirror of StopMusicByGUID: the GUID entry is found through the live source, and the path
// entry goes in either case.
void AudioManager::StopMusicByPath(const std::string& path) {
  auto entry = FindKey(m_musicPathAudio, path);
  if (entry == m_musicPathAudio.end()) return;
  if (AudioSource* source = entry->second.get()) {
    if (auto guid = FindSource(m_musicAudio, source); guid != m_musicAudio.end()) m_musicAudio.erase(guid);
    StopAndDestroy(source->sceneObject());
  }
  m_musicPathAudio.erase(FindKey(m_musicPathAudio, path));
}

AudioSource* AudioManager::GetMusicByGUID(const std::string& guid) const {
  auto entry = FindKey(m_musicAudio, guid);
  return entry == m_musicAudio.end() ? nullptr : entry->second.get();
}

AudioSource* AudioManager::GetMusicByPath(const std::string& path) const {
  auto entry = FindKey(m_musicPathAudio, path);
  return entry == m_musicPathAudio.end() ? nullptr : entry->second.get();
}

// Removes channels whose source is gone, or that do not loop and no longer play. GUIDs are
// collected first, because StopMusicByGUID erases from the list being walked. A looping channel
// stays listed even when stopped, so PlayMusic can restart it by path.
void AudioManager::onFixedUpdate() {
  if (m_musicAudio.empty()) return;
  m_removeGuids.clear();
  for (const auto& [guid, handle] : m_musicAudio) {
    AudioSource* source = handle.get();
    if (!source || (!source->loop() && !source->isPlaying())) m_removeGuids.push_back(guid);
  }
  for (const std::string& guid : m_removeGuids) StopMusicByGUID(guid);
}

void AudioManager::startBgMusic(ClipPtr clip, bool isContinue, const std::string& fromPath) {
  AudioSource* background = m_musicAS.get();
  if (!clip || !background) return;
  // Compares clip pointers, so a second load of the same file counts as different music; the path
  // test in PlayBgMusic covers that case.
  if (isContinue && background->isPlaying() && background->clip() == clip) return;
  background->setClip(std::move(clip));
  background->Stop();
  background->Play();
  // Set only once the clip has really started, so a failed load leaves the path of the music still
  // on the channel. A clip given directly clears it.
  bgPath_ = fromPath;
}

void AudioManager::PlayBgMusic(ClipPtr clip, bool isContinue) {
  startBgMusic(std::move(clip), isContinue, {});
}

void AudioManager::PlayBgMusic(const std::string& resourcePath, bool isContinue, bool useSearchPath) {
  const std::string full = prefixed(resourcePath, useSearchPath);
  // The same file is the same music: it goes on without a second load (a web load makes a new clip).
  if (AudioSource* background = m_musicAS.get();
      isContinue && background && background->isPlaying() && !full.empty() && bgPath_ == full)
    return;
  Handle<AudioManager> self(this);
  loadClip(resourcePath, useSearchPath, false, [self, isContinue, full](ClipPtr clip) {
    if (self) self->startBgMusic(std::move(clip), isContinue, full);
  });
}

void AudioManager::StopBgMusic() {
  if (AudioSource* background = m_musicAS.get()) background->Stop();
}

// Channels are stopped through their handles and both lists emptied, then the sweep over the
// children catches the effects. The background source sits on the manager's own object, not on a
// child, so it plays on unless stopBgMusic is set.
void AudioManager::StopAll(bool stopBgMusic) {
  for (const auto& [guid, handle] : m_musicAudio)
    if (AudioSource* source = handle.get()) StopAndDestroy(source->sceneObject());
  m_musicAudio.clear();
  m_musicPathAudio.clear();
  for (engine::Transform* child : transform()->children()) StopAndDestroy(child->sceneObject());
  if (stopBgMusic) StopBgMusic();
}

}  // namespace sprout
