// The launch page: a progress bar and launch music while the built-in sub-apps are installed and
// the main application is brought up to the content server under a 25-second limit; then it
// switches on the object that starts the Lua game and reports how long the launch took.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/tasks/FrameTask.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace sprout {

class MainAppLaunchController : public engine::Component {
 public:
  static constexpr const char* kMusicBundle = "mainapp/mainapp_bgm2.abx";
  static constexpr const char* kMusicClip = "bgm2";
  static constexpr float kTimeLimit = 25;
  // Taller than this (height / width) gets the reference resolution below.
  static constexpr float kTallScreenRatio = 1.95f;

  // Template settings.
  engine::Handle<engine::SceneObject> luaCom;
  engine::Handle<engine::CanvasGroup> loadingBarGroup;
  engine::Handle<engine::Image> _progressImg;

  float progress = 0;
  float targetProgress = 0;
  float progressSpeed = 0;
  std::string _markTime;
  float _waitTimeOut = kTimeLimit;
  bool _updateTimeOut = false;

  void SetProgress(float pst, float time);
  void SetMarkTimeString(const std::string& marktime) { _markTime = marktime; }
  void LoadFinish(bool isTimeOut, const std::string& reason);

  // Raised at every LoadFinish with its arguments, for those who watch the launch.
  engine::Event<bool, const std::string&> loadFinished;

  // "time_spent": whole seconds from `markTime` (ms) to `nowMs`, rounded toward zero.
  static std::string TimeSpent(const std::string& markTime, long long nowMs);

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  engine::FrameTask<> startTask();
  void InitLoad();
  void onNetworkReady();
  static void clearUpdaterCallbacks();
};

}  // namespace sprout
