/*
 * Drives the launch as a chain of steps: install, update checks, then Lua. Each step gives the
 * updater its callbacks and returns; the callback records the outcome in the report and posts the
 * next step to the engine. checks_ tells the update from its follow-ups, and updating_ marks the
 * span in which the time limit applies. The update phase ends through endUpdate, which posts the
 * Lua step whether the update succeeded, failed or timed out.
 */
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
// A finished update is checked again; a server that keeps changing its listing does not keep
// the game from starting.
constexpr int kMaxChecks = 3;

// The pending part appears only when there is something to tell; those files are already counted
// in files, so the two numbers must not be added.
std::string updateText(LaunchReport::Update update, int files, int fromPending) {
  switch (update) {
    case LaunchReport::Update::NotRun:
      return "no update check";
    case LaunchReport::Update::NoUpdate:
      return "no update";
    case LaunchReport::Update::Updated: {
      std::string text = fmt::format("updated {} file{}", files, files == 1 ? "" : "s");
      if (fromPending > 0) text += fmt::format(" ({} from pending copies)", fromPending);
      return text;
    }
    case LaunchReport::Update::Failed:
      return "update failed";
    case LaunchReport::Update::TimedOut:
      return "update timed out";
  }
  return {};
}

// Summary asks for this only after an update that brought files, so "not run" means that no later
// check has reported.
std::string followUpText(LaunchReport::Update followUp) {
  switch (followUp) {
    case LaunchReport::Update::NotRun:
      return "follow-up check not run";
    case LaunchReport::Update::NoUpdate:
      return "follow-up check: no update";
    case LaunchReport::Update::Updated:
      return "follow-up check found more files";
    case LaunchReport::Update::Failed:
      return "follow-up check failed";
    case LaunchReport::Update::TimedOut:
      return "follow-up check timed out";
  }
  return {};
}

}  // namespace

// The order of the Lua tests matters: luaStarted stays true when the main raised, and would hide
// that failure if it were tested first.
std::string LaunchReport::Summary() const {
  std::string text;
  switch (install) {
    case Install::Installed:
      text = "installed packaged content";
      break;
    case Install::Failed:
      text = "packaged content not installed";
      break;
    case Install::NotRun:
    case Install::AlreadyInstalled:
      text = "packaged content already installed";
      break;
  }
  text += ", " + updateText(update, filesUpdated, filesFromPending);
  if (update == Update::Updated) text += ", " + followUpText(followUp);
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

// The flag is cleared first, so a step still waiting in the engine's queue finds it false or gone
// and does nothing.
LaunchSequence::~LaunchSequence() {
  *alive_ = false;
  if (frameHook_) engine_.RemoveFrameHook(frameHook_);
  clearUpdaterCallbacks();
}

// Lets the updater callback that asked for a step return before the step runs. The task holds only
// a weak reference to the flag, so a queued step does not keep it alive past the sequence.
void LaunchSequence::post(void (LaunchSequence::*step)()) {
  std::weak_ptr<bool> alive = alive_;
  engine_.Post([this, alive, step] {
    if (auto a = alive.lock(); a && *a) (this->*step)();
  });
}

// These callbacks capture this, and a stale one would run a step that no longer fits, so all of
// them are dropped together.
void LaunchSequence::clearUpdaterCallbacks() {
  if (!AppUpdateAndDownloader::IsInited()) return;
  AppUpdateAndDownloader* updater = AppUpdateAndDownloader::Instance();
  updater->OnProgress = nullptr;
  updater->OnComplete = nullptr;
  updater->OnFail = nullptr;
  updater->OnNoUpdate = nullptr;
  updater->OnProgressEvent = nullptr;
}

// The callbacks are set before InitGame, so no progress or completion it reports can be missed.
void LaunchSequence::Start() {
  frameHook_ = engine_.AddFrameHook(engine::FramePhase::AfterUpdate, [this] { checkTimeLimit(); });
  AppUpdateAndDownloader* updater = AppUpdateAndDownloader::Instance();
  updater->OnProgressEvent = [this](const sprout::UpdaterProgress& p) { onProgress(p); };
  updater->OnComplete = [this](const std::string&) { onInstalled(); };
  updater->InitGame();
}

void LaunchSequence::onProgress(const sprout::UpdaterProgress& p) {
  if (p.stage == sprout::UpdaterProgress::Stage::Installing)
    progress_.Show("installing", p.fraction, fmt::format("{} ({}/{})", p.item, p.done, p.total));
  else
    progress_.Show("updating", p.fraction, fmt::format("{}/{} files", p.done, p.total));
}

void LaunchSequence::onInstalled() {
  AppUpdateAndDownloader* updater = AppUpdateAndDownloader::Instance();
  // The update uses the same slot for onChecked, so the install's handler must not stay in it.
  updater->OnComplete = nullptr;
  const sprout::InstallOutcome& outcome = updater->installOutcome();
  switch (outcome.kind) {
    case sprout::InstallOutcome::Kind::Installed:
      report_.install = LaunchReport::Install::Installed;
      break;
    case sprout::InstallOutcome::Kind::Failed:
      report_.install = LaunchReport::Install::Failed;
      break;
    default:
      report_.install = LaunchReport::Install::AlreadyInstalled;
      break;
  }
  report_.installed = report_.install == LaunchReport::Install::Installed;
  progress_.Done();
  // Posted whatever the outcome was: a failed install is recorded, and the update check still
  // follows.
  post(&LaunchSequence::startUpdate);
}

// Runs once for each check and sets the callbacks afresh each time.
void LaunchSequence::startUpdate() {
  AppConst::UpdateMode = true;
  AppConst::DebugMode = sprout::PluginManager::Instance()->internalSDk()->isTestMode();
  // The time limit runs from the first check.
  if (checks_ == 0) updateStart_ = engine_.time().realtimeSinceStartup;
  updating_ = true;
  AppUpdateAndDownloader* updater = AppUpdateAndDownloader::Instance();
  updater->OnProgressEvent = [this](const sprout::UpdaterProgress& p) { onProgress(p); };
  updater->OnComplete = [this](const std::string&) { onChecked(); };
  updater->OnNoUpdate = [this] { onChecked(); };
  updater->OnFail = [this](const std::string&) { onCheckFailed(); };
  // Counted before UpdateGame, because the handlers read checks_ to tell the first check from a
  // follow-up and would misfile a result that came during the call.
  ++checks_;
  updater->UpdateGame(AppUpdateAndDownloader::MAINAPP, -1);
}

// Serves both OnComplete and OnNoUpdate, so the updater's outcome record decides which it was, not
// the callback that fired.
void LaunchSequence::onChecked() {
  const sprout::UpdateOutcome& outcome = AppUpdateAndDownloader::Instance()->updateOutcome();
  const bool updated = outcome.kind == sprout::UpdateOutcome::Kind::Updated;
  if (updated) {
    report_.filesUpdated += outcome.downloaded + outcome.fromPending;
    report_.filesFromPending += outcome.fromPending;
  }
  if (checks_ == 1) {
    report_.update = updated ? LaunchReport::Update::Updated : LaunchReport::Update::NoUpdate;
    if (!updated) {
      endUpdate(report_.update);
      return;
    }
  } else {
    report_.followUp = updated ? LaunchReport::Update::Updated : LaunchReport::Update::NoUpdate;
    // With a limit of 3, an update that finds files each time goes: check 1 sets update, check 2
    // sets followUp and posts another, check 3 ends the phase. The result passed on is still
    // Updated, as the first check brought files.
    if (!updated || checks_ >= kMaxChecks) {
      endUpdate(report_.update);
      return;
    }
  }
  // Checked again from the next frame, out of the file group's own callback.
  post(&LaunchSequence::startUpdate);
}

// The callbacks go before CancelDownload, so that cancelling cannot call back into the sequence. A
// failed follow-up leaves update as Updated.
void LaunchSequence::onCheckFailed() {
  clearUpdaterCallbacks();
  AppUpdateAndDownloader::Instance()->CancelDownload();
  if (checks_ == 1)
    report_.update = LaunchReport::Update::Failed;
  else
    report_.followUp = LaunchReport::Update::Failed;
  endUpdate(report_.update);
}

// Does nothing when no update is running, so a second ending cannot post the Lua step again.
void LaunchSequence::endUpdate(LaunchReport::Update outcome) {
  if (!updating_) return;
  updating_ = false;
  clearUpdaterCallbacks();
  report_.update = outcome;
  progress_.Done();
  post(&LaunchSequence::startLua);
}

// Runs every frame but acts only while updating_ is set. The limit covers all checks together: if
// the first takes 20 of the 25 seconds, the follow-up has 5 left.
void LaunchSequence::checkTimeLimit() {
  if (!updating_ || engine_.time().realtimeSinceStartup - updateStart_ < kUpdateTimeLimit) return;
  Log::Warning(
      fmt::format("sprout: the update took longer than {} seconds; starting without it", kUpdateTimeLimit));
  clearUpdaterCallbacks();
  AppUpdateAndDownloader::Instance()->CancelDownload();
  if (checks_ <= 1) {
    endUpdate(LaunchReport::Update::TimedOut);
  } else {
    // Later checks happen only after an update that brought files, so the time-out is charged to
    // the follow-up and update keeps its result.
    report_.followUp = LaunchReport::Update::TimedOut;
    endUpdate(report_.update);
  }
}

void LaunchSequence::startLua() {
  // Set before the attempt, so finished() turns true even when the host throws.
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
    // The exception stops here and becomes a flag in the report, so it does not escape into the
    // engine's task loop.
    report_.luaFailed = true;
    Log::Exception(fmt::format("sprout: the Lua host failed to start: {}", e.what()));
  }
}

}  // namespace app
