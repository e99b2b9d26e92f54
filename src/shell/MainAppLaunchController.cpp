/*
 * Drives the launch page from its first frame to the start of the game. startTask prepares the
 * canvas and music and has the updater install the sub-apps; its completion leads to InitLoad,
 * which starts the time limit and waits for the network check, and then to the main application's
 * update. Success, failure, no network and timeout all end in LoadFinish, which switches on the
 * Lua object whatever the reason. The updater's callbacks are shared state, so each stage replaces
 * those it needs. Meanwhile onUpdate moves the bar and counts down the limit.
 */
#include "shell/MainAppLaunchController.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>

#include "audio/AudioManager.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiTweens.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PluginManager.h"
#include "resources/AssetBundleManager.h"
#include "config/AppConst.h"
#include "update/AppUpdateAndDownloader.h"

namespace sprout {
using engine::Log;

namespace {
constexpr float kApproachSeconds = 0.15f;
constexpr engine::Vector2 kTallReference{720, 1280};

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

AppUpdateAndDownloader* updater() { return AppUpdateAndDownloader::Instance(); }
}  // namespace

// The whole text must be a number: "12a" gives "0" just as an empty mark does. From "1000" to 4999
// gives "3".
std::string MainAppLaunchController::TimeSpent(const std::string& markTime, long long now) {
  long long mark = 0;
  const char* end = markTime.data() + markTime.size();
  // A mark that is not a number (none was given) counts as no time spent rather than decades.
  if (auto [ptr, error] = std::from_chars(markTime.data(), end, mark); error != std::errc() || ptr != end)
    return "0";
  return fmt::format("{}", (now - mark) / 1000);
}

// Sets a speed that covers the remaining distance in `time` seconds, which must not be zero;
// onUpdate does the moving. From 0 to 0.2 in 10 seconds is 0.02 per second. A target below the
// current progress gives a negative speed, and the bar then stands still.
void MainAppLaunchController::SetProgress(float pst, float time) {
  targetProgress = pst;
  progressSpeed = (pst - progress) / time;
}

void MainAppLaunchController::clearUpdaterCallbacks() {
  AppUpdateAndDownloader* u = updater();
  u->OnProgress = nullptr;
  u->OnComplete = nullptr;
  u->OnNoUpdate = nullptr;
  u->OnFail = nullptr;
}

void MainAppLaunchController::onStart() { StartTask(startTask()); }

engine::FrameTask<> MainAppLaunchController::startTask() {
  engine::Engine& engine = engine::Engine::Require();
  if (auto* canvas = sceneObject()->GetComponent<engine::Canvas>()) {
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->setWorldCamera(engine::Camera::main());
  }
  if (engine::CanvasGroup* group = loadingBarGroup.get()) {
    group->sceneObject()->SetActive(true);
    group->alpha = 0;
  }
  const auto& app = engine.application();
  // The width test keeps the division from a zero width. 1080 x 2400 has ratio 2.22 and gets the
  // tall reference; 1080 x 1920, at 1.78, keeps the template's.
  if (app.screenWidth > 0 && static_cast<float>(app.screenHeight) / static_cast<float>(app.screenWidth) > kTallScreenRatio)
    if (auto* scaler = sceneObject()->GetComponent<engine::CanvasScaler>()) scaler->referenceResolution = kTallReference;
  engine.application().launchMark.Raise("page-wait");
  co_await engine::WaitSeconds(0.1);
  engine.application().launchMark.Raise("page-waited");

  // Music is optional: a missing bundle, clip or decodable sound ends the callback and the launch
  // goes on silently. Nothing of the page is captured, so the callback may run after the page is
  // gone.
  AssetBundleManager::Instance()->LoadAsset(kMusicBundle, [](AssetBundleManager::BundlePtr bundle) {
    if (!bundle) return;
    std::optional<std::vector<std::uint8_t>> bytes = bundle->LoadBytes(kMusicClip);
    if (!bytes) return;
    std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(*bytes, kMusicClip);
    if (!clip) return;
    clip->setName(kMusicClip);
    AudioManager::Instance()->PlayBgMusic(clip);
  });
  if (engine::CanvasGroup* group = loadingBarGroup.get()) engine::UiTweens::DOFade(*group, 1, 0.25f);
  // A slow creep that keeps the bar moving until the updater first reports progress.
  SetProgress(0.2f, 10);

  // The updater can outlive this page, so its callbacks hold a handle and do nothing once the page
  // is destroyed.
  engine::Handle<MainAppLaunchController> self(this);
  AppUpdateAndDownloader* u = updater();
  u->OnProgress = [self](float p) {
    // Installing fills the bar from 0.2 to 0.4: half done is 0.3.
    if (MainAppLaunchController* c = self.get()) c->SetProgress(0.2f + 0.2f * p, kApproachSeconds);
  };
  u->OnComplete = [self](const std::string&) {
    Log::Info("Copy Sub Finish");
    if (MainAppLaunchController* c = self.get()) c->InitLoad();
  };
  u->InitSubApp();
}

void MainAppLaunchController::InitLoad() {
  // Starts the countdown in onUpdate; the time spent installing the sub-apps before this point
  // does not count against the limit.
  _updateTimeOut = true;
  AppConst::UpdateMode = true;
  PluginManager* plugins = PluginManager::Instance();
  AppConst::DebugMode = plugins->internalSDk()->isTestMode();
  Log::Info("AddNetworkCheckCallBack");
  engine::Handle<MainAppLaunchController> self(this);
  plugins->AddNetworkCheckCallBack([self](const std::string&) {
    if (MainAppLaunchController* c = self.get()) c->onNetworkReady();
  });
}

void MainAppLaunchController::onNetworkReady() {
  Log::Info("Network is OK");
  // Without a network no update is tried, and the game starts with the content already installed.
  if (!PluginManager::netAvailable()) {
    LoadFinish(false, "fail");
    return;
  }
  engine::Handle<MainAppLaunchController> self(this);
  AppUpdateAndDownloader* u = updater();
  u->OnProgress = [self](float p) {
    // The update spans 0.2 to 0.8. If installing already brought the bar to 0.4, it waits there
    // until p passes one third.
    if (MainAppLaunchController* c = self.get()) c->SetProgress(0.2f + 0.6f * p, kApproachSeconds);
  };
  // A finished update is checked again, which must find nothing new. Started from the next frame:
  // the callback runs inside the job that UpdateGame would cancel.
  u->OnComplete = [](const std::string&) {
    engine::Engine::Require().Post([] {
      // By the next frame the updater may be gone; the test avoids creating a new one just to
      // check again.
      if (AppUpdateAndDownloader::IsInited()) updater()->UpdateGame(AppUpdateAndDownloader::MAINAPP, -1);
    });
  };
  u->OnNoUpdate = [self] {
    clearUpdaterCallbacks();
    Log::Info("MainAppLauch 更新完成");
    if (MainAppLaunchController* c = self.get()) c->LoadFinish(false, "normal");
  };
  u->OnFail = [self](const std::string&) {
    clearUpdaterCallbacks();
    updater()->CancelDownload();
    Log::Info("MainAppLauch 更新失败");
    if (MainAppLaunchController* c = self.get()) c->LoadFinish(false, "fail");
  };
  u->UpdateGame(AppUpdateAndDownloader::MAINAPP, -1);
}

void MainAppLaunchController::LoadFinish(bool isTimeOut, const std::string& reason) {
  Log::Error(isTimeOut ? "True" : "False");
  // Ends the countdown, so a launch that has finished cannot time out afterwards.
  _updateTimeOut = false;
  if (engine::Image* bar = _progressImg.get()) {
    engine::Tweens::DOKill(bar);
    // The duration shrinks as the bar fills: from 0.4 it takes (1 - 0.4) * 0.5 = 0.3 seconds.
    engine::UiTweens::DOFillAmount(*bar, 0.8f, (1 - bar->fillAmount()) * 0.5f);
  }
  if (engine::SceneObject* lua = luaCom.get()) lua->SetActive(true);
  PluginManager::Instance()->analyticsPlugin()->SendEvent(
      "home_loading_finish",
      std::map<std::string, std::string>{{"reason", reason}, {"time_spent", TimeSpent(_markTime, nowMs())}});
  loadFinished.Raise(isTimeOut, reason);
}

void MainAppLaunchController::onUpdate() {
  const float dt = static_cast<float>(engine::Engine::Require().time().deltaTime);
  const float next = progress + progressSpeed * dt;
  if (progress < next) {
    // The speed stays positive after the target is reached, so the minimum is what holds the bar
    // there.
    progress = std::min(targetProgress, next);
    if (engine::Image* bar = _progressImg.get()) bar->setFillAmount(progress);
  }
  if (!_updateTimeOut) return;
  _waitTimeOut -= dt;
  if (_waitTimeOut <= 0) {
    // The callbacks go before the cancel, so nothing it sets off can finish the launch a second
    // time with another reason.
    clearUpdaterCallbacks();
    updater()->CancelDownload();
    LoadFinish(true, "timeout");
  }
}

}  // namespace sprout
