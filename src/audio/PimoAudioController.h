// Lets scripts play sounds by short keys: a scene gives the controller key and clip pairs and,
// optionally, the bundle URL of an asset bundle of further clips, which the asset bundle manager
// opens (shared with every other user of it, closed by its dispose calls). Playing goes through the
// audio manager; at most maxCountAtSameTime copies of one key play as effects at once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Value.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/FrameTask.h"

namespace sprout {

struct AudioRec {
  std::string key;
  std::shared_ptr<engine::AudioClip> clip;
};

class PimoAudioController : public engine::Component {
 public:
  using ClipPtr = std::shared_ptr<engine::AudioClip>;

  static PimoAudioController* Instance() { return instance_.get(); }
  static void SetInstance(PimoAudioController* controller) { instance_ = controller; }

  std::vector<std::shared_ptr<AudioRec>> audios;
  std::string _audioAssetBundleName;
  int maxCountAtSameTime = 3;

  void PlayOnce(const std::string& key, float delay = 0.0f);
  // The music channel's GUID, or nil.
  engine::Value Play(const std::string& key, bool loop = false);
  void Stop(const std::string& id);
  void StopAll();

  const std::shared_ptr<engine::AssetBundle>& bundle() const { return _bundleAsset; }
  int playingCount(const std::string& key) const;

 protected:
  void onCreate() override;
  void onEnable() override;  // the first time only
  void onDestroy() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  engine::FrameTask<> effectTask(std::string key, ClipPtr clip, float delay);
  ClipPtr bundleClip(const std::string& key);

  std::shared_ptr<engine::AssetBundle> _bundleAsset;
  std::map<std::string, ClipPtr> index;
  std::map<std::string, int> sfxCounter;
  std::map<std::string, ClipPtr> bundleClips_;  // decoded once per key
  bool enabledBefore_ = false;

  static engine::Handle<PimoAudioController> instance_;
};

}  // namespace sprout
