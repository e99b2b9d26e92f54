// What `sprout run` tells of the launch that the first scene's components run: it watches the
// updater's outcomes and the launch page's progress and ending, shows them on the terminal bar and
// sums them up in one line. It drives nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/TerminalProgress.h"
#include "engine/Engine.h"
#include "engine/scene/Handle.h"
#include "shell/MainAppLaunchController.h"
#include "update/AppUpdateAndDownloader.h"

namespace sprout {
class MainAppLaunchPageManager;
}  // namespace sprout

namespace app {

struct LaunchReport {
  enum class Install { NotRun, AlreadyInstalled, Installed, Failed };
  enum class Update { NotRun, NoUpdate, Updated, Failed, TimedOut };

  Install install = Install::NotRun;
  bool installed = false;  // the packaged content was installed completely in this run
  // The update itself: its outcome and the listed files it installed, counting those that came
  // from pending copies of an earlier run.
  Update update = Update::NotRun;
  int filesUpdated = 0;
  int filesFromPending = 0;
  // The check that follows a finished update (NotRun unless the update was Updated). It may
  // find more files (Updated), nothing (NoUpdate), fail or time out; that never undoes the update.
  Update followUp = Update::NotRun;
  bool luaStarted = false;
  bool luaFailed = false;      // the host could not run the game; the run ends with a failure
  bool luaMainFailed = false;  // Comm/Main.lua or its Main raised
  std::string finishReason;    // the launch page's first LoadFinish: "normal", "fail" or "timeout"
  // Where the scripts came from when that is not the package's own bundles ("DIR", "the store's
  // bundles"); empty: not said.
  std::string luaSource;
  std::string installError;         // why the packaged content could not be installed
  bool stoppedUninstalled = false;  // the run ended because nothing could start the game

  // One line: "installed packaged content, updated 3 files, follow-up check: no update, Lua main
  // started".
  std::string Summary() const;
};

class LaunchObserver {
 public:
  LaunchObserver(engine::Engine& engine, TerminalProgress& progress);
  ~LaunchObserver();
  LaunchObserver(const LaunchObserver&) = delete;
  LaunchObserver& operator=(const LaunchObserver&) = delete;

  // Watches the launch of this page manager (the first scene's).
  void Watch(sprout::MainAppLaunchPageManager& manager);
  const LaunchReport& report() const { return report_; }
  // Headless runs end when the packaged content cannot be installed: nothing could start the game,
  // so the run would only play until killed. A window stays open so the user can read why.
  void StopWhenUninstalled(bool stop) { stopWhenUninstalled_ = stop; }
  // Called with the name of each step as it is reached ("installed", "launch-page", "network",
  // "updated", "load-finish", "lua-main").
  std::function<void(const char* mark)> onMark;

 private:
  void mark(const char* name);
  void onProgress(const sprout::UpdaterProgress& progress);
  void onInstallEnded(const sprout::InstallOutcome& outcome);
  void onUpdateEnded(const sprout::UpdateOutcome& outcome);
  void onLaunchPage(sprout::MainAppLaunchController& page);
  void onLoadFinished(bool isTimeOut, const std::string& reason);
  void onFrame();
  void warnWithoutLaunchPage();
  void checkLua();

  static constexpr double kLaunchPageWait = 10;

  engine::Engine& engine_;
  TerminalProgress& progress_;
  LaunchReport report_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int frameHook_ = 0;
  int installToken_ = 0;
  int updateToken_ = 0;
  bool installed_ = false;
  bool finished_ = false;
  bool luaChecked_ = false;
  bool pageOpened_ = false;
  bool pageWarned_ = false;
  bool stopWhenUninstalled_ = false;
  double installedAt_ = 0;
  std::string detail_;
  engine::Handle<sprout::MainAppLaunchController> page_;
};

}  // namespace app
