/*
 * Follows a launch from content install through update checks to the Lua main, and gathers the
 * outcome in a report that Summary turns into one line. Updater events fill in the install and
 * update parts, the launch page's loadFinished event closes the launch, and a frame hook draws
 * progress and looks for Lua. The flags installed_, finished_ and luaChecked_ let each stage be
 * recorded once and make events outside their stage count for nothing.
 */
#include "app/LaunchObserver.h"

#include <cmath>

#include "engine/core/Log.h"
#include "shell/MainAppLaunchPageManager.h"
#include "luahost/LuaManager.h"
#include "update/AppUpdateAndDownloader.h"

namespace app {

using engine::Log;
using sprout::AppUpdateAndDownloader;

namespace {

// The file count already includes the pending copies: 3 downloaded and 2 pending read as "updated
// 5 files (2 from pending copies)".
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

// Joins the stages with commas, leaving out the follow-up check unless the first one brought
// files. An install that never reported reads the same as one already in place.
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
  // This comes before luaStarted because that flag stays true when the main script fails. Here
  // luaFailed tells whether any frame work was left to run.
  if (luaMainFailed)
    text += luaFailed ? ", Lua main failed" : ", Lua main failed (its frame work keeps running)";
  else if (luaStarted)
    text += ", Lua main started";
  else if (luaFailed)
    text += ", Lua host failed to start";
  else
    text += ", Lua not started";
  if (!luaSource.empty()) text += ", Lua from " + luaSource;
  return text;
}

// The engine and the progress display must outlive this object. OnProgressEvent is a single slot,
// so assigning it replaces an earlier handler, while the two ended events hand out tokens for the
// destructor.
LaunchObserver::LaunchObserver(engine::Engine& engine, TerminalProgress& progress)
    : engine_(engine), progress_(progress) {
  frameHook_ = engine_.AddFrameHook(engine::FramePhase::AfterUpdate, [this] { onFrame(); });
  AppUpdateAndDownloader* updater = AppUpdateAndDownloader::Instance();
  updater->OnProgressEvent = [this](const sprout::UpdaterProgress& p) { onProgress(p); };
  installToken_ = updater->installEnded.Subscribe([this](const sprout::InstallOutcome& o) { onInstallEnded(o); });
  updateToken_ = updater->updateEnded.Subscribe([this](const sprout::UpdateOutcome& o) { onUpdateEnded(o); });
}

// The launch page subscriptions keep no token, so clearing the shared flag is what stops their
// callbacks from reaching a destroyed observer. The updater may already be gone by now, hence the
// check before its handlers are removed.
LaunchObserver::~LaunchObserver() {
  *alive_ = false;
  if (frameHook_) engine_.RemoveFrameHook(frameHook_);
  if (AppUpdateAndDownloader::IsInited()) {
    AppUpdateAndDownloader* updater = AppUpdateAndDownloader::Instance();
    updater->OnProgressEvent = nullptr;
    updater->installEnded.Unsubscribe(installToken_);
    updater->updateEnded.Unsubscribe(updateToken_);
  }
}

void LaunchObserver::mark(const char* name) {
  if (onMark) onMark(name);
}

// Call this before the launch page opens, since the page is learned of only through this event.
// The callback holds the flag weakly and does nothing once the observer has been destroyed.
void LaunchObserver::Watch(sprout::MainAppLaunchPageManager& manager) {
  std::weak_ptr<bool> alive = alive_;
  manager.launchPageOpened.Subscribe([this, alive](sprout::MainAppLaunchController& page) {
    if (auto a = alive.lock(); a && *a) onLaunchPage(page);
  });
}

// Install progress is drawn at once. Later stages only store their file count, which onFrame shows
// beside the page's own progress.
void LaunchObserver::onProgress(const sprout::UpdaterProgress& p) {
  if (p.stage == sprout::UpdaterProgress::Stage::Installing) {
    progress_.Show("installing", p.fraction, fmt::format("{} ({}/{})", p.item, p.done, p.total));
  } else {
    detail_ = fmt::format("{}/{} files", p.done, p.total);
  }
}

// Only the first outcome counts. Any kind other than Installed or Failed is recorded as already
// installed.
void LaunchObserver::onInstallEnded(const sprout::InstallOutcome& outcome) {
  if (installed_) return;
  installed_ = true;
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
  if (report_.install == LaunchReport::Install::Failed) report_.installError = outcome.error;
  // Set after a failed install too, because the wait for the launch page is measured from here in
  // both cases.
  installedAt_ = engine_.time().realtimeSinceStartup;
  progress_.Done();
  mark("installed");
  if (report_.install == LaunchReport::Install::Failed && stopWhenUninstalled_) {
    report_.stoppedUninstalled = true;
    Log::Error(
        fmt::format("sprout: the packaged content cannot be installed ({}), so nothing can start the "
                    "game; stopping",
                    outcome.error.empty() ? "no reason given" : outcome.error));
    engine_.Quit();
  }
}

// Outcomes before the install has ended or after the launch has finished are ignored. For example,
// a first check with 3 downloads and 2 pending copies sets update to Updated and filesUpdated to
// 5; a second that finds nothing sets followUp to NoUpdate and leaves the count alone.
void LaunchObserver::onUpdateEnded(const sprout::UpdateOutcome& outcome) {
  if (!installed_ || finished_) return;
  LaunchReport::Update kind = LaunchReport::Update::Failed;
  switch (outcome.kind) {
    case sprout::UpdateOutcome::Kind::Updated:
    case sprout::UpdateOutcome::Kind::WholePackage:
      kind = LaunchReport::Update::Updated;
      // Added rather than assigned, so files from a follow-up check join those of the first.
      report_.filesUpdated += outcome.downloaded + outcome.fromPending;
      report_.filesFromPending += outcome.fromPending;
      break;
    case sprout::UpdateOutcome::Kind::NoUpdate:
    case sprout::UpdateOutcome::Kind::Skipped:
      kind = LaunchReport::Update::NoUpdate;
      break;
    default:
      break;
  }
  // The first check is the update; once it brought files, later ones are its follow-up.
  if (report_.update == LaunchReport::Update::NotRun)
    report_.update = kind;
  else if (report_.update == LaunchReport::Update::Updated)
    report_.followUp = kind;
  // A check that brought files leaves the stage open for its follow-up; any other result, failure
  // included, marks it.
  if (kind != LaunchReport::Update::Updated) mark("updated");
}

// The page is held through a handle that onFrame tests for null every frame, so progress is drawn
// only while the handle still gives a page.
void LaunchObserver::onLaunchPage(sprout::MainAppLaunchController& page) {
  page_ = engine::Handle<sprout::MainAppLaunchController>(&page);
  pageOpened_ = true;
  mark("launch-page");
  std::weak_ptr<bool> alive = alive_;
  page.loadFinished.Subscribe([this, alive](bool isTimeOut, const std::string& reason) {
    if (auto a = alive.lock(); a && *a) onLoadFinished(isTimeOut, reason);
  });
}

void LaunchObserver::onLoadFinished(bool isTimeOut, const std::string& reason) {
  // A late network answer may end the launch a second time; the first ending is the launch's.
  if (finished_) return;
  finished_ = true;
  report_.finishReason = reason;
  // A timeout is charged to the first check if none has ended, or to the follow-up if the first
  // brought files. After NoUpdate or Failed the recorded result stands.
  if (isTimeOut) {
    if (report_.update == LaunchReport::Update::NotRun)
      report_.update = LaunchReport::Update::TimedOut;
    else if (report_.update == LaunchReport::Update::Updated)
      report_.followUp = LaunchReport::Update::TimedOut;
  } else if (report_.update == LaunchReport::Update::NotRun) {
    // Ended before any check: the device reported no network.
    report_.update = LaunchReport::Update::Failed;
  }
  progress_.Complete();
  mark("load-finish");
  // Has no effect if the Lua manager is not up yet; onFrame then tries again each frame until it
  // is.
  checkLua();
}

void LaunchObserver::onFrame() {
  if (!finished_) {
    if (sprout::MainAppLaunchController* page = page_.get())
      progress_.Show("launching", page->progress, detail_);
    else
      warnWithoutLaunchPage();
    return;
  }
  if (!luaChecked_) checkLua();
}

// Warns at most once, and only when the install has ended, no page has ever opened and
// kLaunchPageWait seconds have passed. The text depends on whether the install failed.
void LaunchObserver::warnWithoutLaunchPage() {
  // The launch waits for its page for ever (that is the launch's rule); the run says why it stands.
  if (!installed_ || pageWarned_ || pageOpened_ ||
      engine_.time().realtimeSinceStartup - installedAt_ < kLaunchPageWait)
    return;
  pageWarned_ = true;
  if (report_.install == LaunchReport::Install::Failed) {
    Log::Warning(fmt::format(
        "sprout: no launch page {} s after the launch began: the packaged content was not installed ({}); "
        "nothing starts the game without it",
        kLaunchPageWait, report_.installError.empty() ? "no reason given" : report_.installError));
    return;
  }
  Log::Warning(fmt::format(
      "sprout: no launch page {} s after the packaged content was installed; is {} with its \"{}\" template in "
      "the content store? Nothing starts the game without it",
      kLaunchPageWait, sprout::MainAppLaunchPageManager::kLaunchBundle, sprout::MainAppLaunchPageManager::kLaunchTemplate));
}

// Records the Lua result once, as soon as the manager exists. A closed or absent state counts as
// failed; an open state whose main script reported an error counts as started with luaMainFailed
// set.
void LaunchObserver::checkLua() {
  if (luaChecked_ || !sprout::LuaManager::IsInited()) return;
  // Set before the attempt, so an exception below is logged once and not again on every frame.
  luaChecked_ = true;
  try {
    sprout::LuaManager* lua = sprout::LuaManager::Instance();
    report_.luaStarted = lua->Lua() && lua->Lua()->isOpen();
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
  // Reached after a failure as well, so this mark means the Lua result is known, not that it is
  // good.
  mark("lua-main");
}

}  // namespace app
