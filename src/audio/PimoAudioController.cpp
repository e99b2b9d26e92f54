/*
 * Maps short keys to clips and starts them through AudioManager. onCreate fills the index from
 * audios, and the first onEnable may request a bundle, which is kept when its callback delivers
 * it. PlayOnce looks in the index, then in the bundle, and leaves the limit on overlapping copies
 * to effectTask. Play looks in the index only and starts a music channel instead.
 */
#include "audio/PimoAudioController.h"

#include <fmt/format.h>

#include "audio/AudioManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "resources/AssetBundleManager.h"

namespace sprout {

using engine::Log;

engine::Handle<PimoAudioController> PimoAudioController::instance_;

void PimoAudioController::onCreate() {
  instance_ = this;
  // For duplicate keys the later record wins; null records and empty keys are skipped.
  for (const auto& r : audios)
    if (r && !r->key.empty()) index[r->key] = r->clip;
}

void PimoAudioController::onEnable() {
  if (enabledBefore_) return;
  enabledBefore_ = true;
  if (_audioAssetBundleName.size() <= 8) return;
  // The callback can find the component gone, so it holds a handle and checks it instead of
  // capturing this.
  engine::Handle<PimoAudioController> self(this);
  AssetBundleManager::Instance()->LoadAsset(_audioAssetBundleName, [self](AssetBundleManager::BundlePtr bundle) {
    if (PimoAudioController* c = self.get(); c && bundle) c->_bundleAsset = std::move(bundle);
  });
}

void PimoAudioController::onDestroy() {
  // If another controller has become the instance meanwhile, it keeps its place.
  if (instance_.get() == this) instance_ = nullptr;
}

PimoAudioController::ClipPtr PimoAudioController::bundleClip(const std::string& key) {
  // Callers check _bundleAsset first, since it is dereferenced below without a test.
  if (auto known = bundleClips_.find(key); known != bundleClips_.end()) return known->second;
  if (!_bundleAsset->Contains(key)) return nullptr;
  ClipPtr clip;
  if (auto bytes = _bundleAsset->LoadBytes(key)) {
    clip = engine::AudioClip::Load(*bytes, _bundleAsset->name() + "/" + key);
    if (clip) clip->setName(key);
  }
  // A clip that failed to load is stored as null too, so the next request for this key does not
  // try again.
  bundleClips_[key] = clip;
  return clip;
}

void PimoAudioController::PlayOnce(const std::string& key, float delay) {
  if (key.empty()) return;
  // An index entry hides a bundle clip of the same key, even when the entry's clip is null.
  if (auto found = index.find(key); found != index.end()) {
    if (found->second)
      StartTask(effectTask(key, found->second, delay));
    else
      Log::Warning(fmt::format("Audio Clip For Key:{} is null", key));
    return;
  }
  // The bundle manager owns the bundle: once it closed it, its clips are gone too.
  if (_bundleAsset && _bundleAsset->IsValid()) {
    if (ClipPtr clip = bundleClip(key)) {
      StartTask(effectTask(key, std::move(clip), delay));
      return;
    }
    Log::Warning(fmt::format("AssetBundle Audio Key:{} not found", key));
  }
  Log::Warning(fmt::format("Audio Key:{} not found", key));
}

engine::FrameTask<> PimoAudioController::effectTask(std::string key, ClipPtr clip, float delay) {
  if (delay > 0) co_await engine::WaitSeconds(delay);
  // Counted after the delay, so a waiting copy holds no slot. With the default limit of 3, a
  // fourth copy that gets here while three are counted ends without a sound or a warning.
  int& count = sfxCounter[key];
  if (count >= maxCountAtSameTime) co_return;
  ++count;
  AudioManager::Instance()->PlaySoundEffect(clip, 1.0f, 0.0f);
  co_await engine::WaitSeconds(clip->length());
  --sfxCounter[key];
}

engine::Value PimoAudioController::Play(const std::string& key, bool loop) {
  auto found = index.find(key);
  if (found == index.end()) {
    Log::Warning(fmt::format("Audio Key:{} not found", key));
    return {};
  }
  if (!found->second) {
    Log::Warning(fmt::format("Audio Clip For Key:{} is null", key));
    return {};
  }
  return AudioManager::Instance()->PlayMusic(found->second, 1.0f, loop, false);
}

void PimoAudioController::Stop(const std::string& id) { AudioManager::Instance()->StopMusicByGUID(id); }

void PimoAudioController::StopAll() { AudioManager::Instance()->StopAll(false); }

int PimoAudioController::playingCount(const std::string& key) const {
  auto found = sfxCounter.find(key);
  return found == sfxCounter.end() ? 0 : found->second;
}

}  // namespace sprout
