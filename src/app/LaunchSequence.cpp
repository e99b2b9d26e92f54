#include "app/LaunchSequence.h"

#include <cmath>

#include "engine/core/Log.h"
#include "luahost/LuaManager.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PluginManager.h"
#include "shell/AppConst.h"
#include "update/AppUpdateAndDownloader.h"

namespace app {

using engine::Log;
using sprout::AppConst;
using sprout::AppUpdateAndDownloader;

namespace {
constexpr int kPackages = 3;  // lua.zip, mainapp.zip, mainappraw.zip
// A finished update is checked again; a server that keeps changing its listing does not keep
// the game from starting.
constexpr int kMaxChecks = 3;
constexpr std::string_view kCopyLine = "CopyFile: ";
}  // namespace

std::string LaunchReport::Summary() const {
  std::string text = installed ? "installed packaged content" : "packaged content already installed";
  switch (update) {
    case Update::NotRun:
      text += ", no update check";
      break;
    case Update::NoUpdate:
      text += ", no update";
      break;
    case Update::Updated:
      text += fmt::format(", updated {} file{}", filesUpdated, filesUpdated == 1 ? "" : "s");
      break;
    case Update::Failed:
      text += ", update failed";
      break;
    case Update::TimedOut:
      text += ", update timed out";
      break;
  }
  if (luaMainFailed)
    text += luaFailed ? ", Lua main failed" : ", Lua main failed (its frame work keeps running)";
  else if (luaStarted)
    text += ", Lua main started";
  else if (luaFailed)
    text += ", Lua host failed to start";
  else
    text += ", Lua not started";
  return text;
}

LaunchSequence::LaunchSequence(engine::Engine& engine, TerminalProgress& progress)
    : engine_(engine), progress_(progress) {}

LaunchSequence::~LaunchSequence() {
  *alive_ = false;
  if (logToken_) Log::RemoveListener(logToken_);
  if (frameHook_) engine_.RemoveFrameHook(frameHook_);
  clearUpdaterCallbacks();
}

void LaunchSequence::post(void (LaunchSequence::*step)()) {
  std::weak_ptr<bool> alive = alive_;
  engine_.Post([this, alive, step] {
    if (auto a = alive.lock(); a && *a) (this->*step)();
  });
}

void LaunchSequence::clearUpdaterCallbacks() {
  if (!AppUpdateAndDownloader::IsInited()) return;
  AppUpdateAndDownloader* updater = AppUpdateAndDownloader::Instance();
  updater->OnProgress = nullptr;
  updater->OnComplete = nullptr;
  updater->OnFail = nullptr;
  updater->OnNoUpdate = nullptr;
}

void LaunchSequence::Start() {
  frameHook_ = engine_.AddFrameHook(engine::FramePhase::AfterUpdate, [this] { checkTimeLimit(); });
  // The installer reports nothing until it is done; its copy lines tell how far it got.
  logToken_ = Log::AddListener([this](engine::LogLevel, const std::string& message) {
    if (installing_.load() && message.starts_with(kCopyLine)) onInstallLog(message);
  });
  AppUpdateAndDownloader* updater = AppUpdateAndDownloader::Instance();
  installing_ = true;
  updater->OnComplete = [this](const std::string&) { onInstalled(); };
  updater->InitGame();
}

void LaunchSequence::onInstallLog(const std::string& message) {
  ++packagesCopied_;
  report_.installed = true;
  std::string name = message.substr(kCopyLine.size());
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  progress_.Show("installing", static_cast<float>(packagesCopied_ - 1) / kPackages,
                 fmt::format("{} ({}/{})", name, packagesCopied_, kPackages));
}

void LaunchSequence::onInstalled() {
  installing_ = false;
  AppUpdateAndDownloader::Instance()->OnComplete = nullptr;
  if (report_.installed) {
    progress_.Show("installing", 1, fmt::format("{} packages", kPackages));
    progress_.Done();
  }
  post(&LaunchSequence::startUpdate);
}

void LaunchSequence::startUpdate() {
  AppConst::UpdateMode = true;
  AppConst::DebugMode = sprout::PluginManager::Instance()->internalSDk()->isTestMode();
  // The time limit runs from the first check.
  if (checks_ == 0) updateStart_ = engine_.time().realtimeSinceStartup;
  updating_ = true;
  AppUpdateAndDownloader* updater = AppUpdateAndDownloader::Instance();
  updater->OnProgress = [this](float p) { onUpdateProgress(p); };
  updater->OnComplete = [this](const std::string&) {
    report_.filesUpdated += downloadsThisCheck_;
    if (checks_ >= kMaxChecks) {
      endUpdate(LaunchReport::Update::Updated);
      return;
    }
    // Checked again from the next frame, out of the file group's own callback.
    post(&LaunchSequence::startUpdate);
  };
  updater->OnNoUpdate = [this] {
    endUpdate(report_.filesUpdated > 0 ? LaunchReport::Update::Updated : LaunchReport::Update::NoUpdate);
  };
  updater->OnFail = [this](const std::string&) {
    clearUpdaterCallbacks();
    AppUpdateAndDownloader::Instance()->CancelDownload();
    endUpdate(LaunchReport::Update::Failed);
  };
  ++checks_;
  downloadsThisCheck_ = 0;
  filesThisCheck_ = 0;
  updater->UpdateGame(AppUpdateAndDownloader::MAINAPP, -1);
}

void LaunchSequence::onUpdateProgress(float p) {
  // One call per arrived file, 1 - missing / total, so the first one tells the total.
  ++downloadsThisCheck_;
  if (filesThisCheck_ == 0 && p > 0) filesThisCheck_ = static_cast<int>(std::lround(1.0f / p));
  progress_.Show(
      "updating", p,
      fmt::format("{}/{} files", downloadsThisCheck_, std::max(filesThisCheck_, downloadsThisCheck_)));
}

void LaunchSequence::endUpdate(LaunchReport::Update outcome) {
  if (!updating_) return;
  updating_ = false;
  clearUpdaterCallbacks();
  report_.update = outcome;
  progress_.Done();
  post(&LaunchSequence::startLua);
}

void LaunchSequence::checkTimeLimit() {
  if (!updating_ || engine_.time().realtimeSinceStartup - updateStart_ < kUpdateTimeLimit) return;
  Log::Warning(
      fmt::format("sprout: the update took longer than {} seconds; starting without it", kUpdateTimeLimit));
  clearUpdaterCallbacks();
  AppUpdateAndDownloader::Instance()->CancelDownload();
  endUpdate(LaunchReport::Update::TimedOut);
}

void LaunchSequence::startLua() {
  finished_ = true;
  try {
    sprout::LuaManager* lua = sprout::LuaManager::Instance();
    report_.luaStarted = lua && lua->Lua() && lua->Lua()->isOpen();
    report_.luaFailed = !report_.luaStarted;
    if (report_.luaStarted && !lua->mainError().empty()) {
      report_.luaMainFailed = true;
      // Nothing would ever run again (nor, without a frame budget, end the run).
      if (!lua->HasFrameWork()) {
        report_.luaFailed = true;
        Log::Error("sprout: the Lua main failed and left no frame work to run; stopping");
        engine_.Quit();
      }
    }
  } catch (const std::exception& e) {
    report_.luaFailed = true;
    Log::Exception(fmt::format("sprout: the Lua host failed to start: {}", e.what()));
  }
}

}  // namespace app
