// What `sprout run` does before the Lua game takes over, in the order of the launch: install the
// packaged content, bring the main application up to the content server (a finished update is
// followed by a check that must find nothing new), then start the Lua manager. Every step is a
// frame task on the updater or posted to the next frame, so frames keep ticking throughout.
#pragma once

#include <memory>
#include <string>

#include "app/TerminalProgress.h"
#include "engine/Engine.h"
#include "update/AppUpdateAndDownloader.h"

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

  // One line: "installed packaged content, updated 3 files, follow-up check: no update, Lua main
  // started".
  std::string Summary() const;
};

class LaunchSequence {
 public:
  // The update is abandoned after this long, as the launch page does.
  static constexpr double kUpdateTimeLimit = 25;

  LaunchSequence(engine::Engine& engine, TerminalProgress& progress);
  ~LaunchSequence();
  LaunchSequence(const LaunchSequence&) = delete;
  LaunchSequence& operator=(const LaunchSequence&) = delete;

  void Start();
  // The Lua manager has been asked for (whether or not it started).
  bool finished() const { return finished_; }
  const LaunchReport& report() const { return report_; }

 private:
  void onProgress(const sprout::UpdaterProgress& progress);
  void onInstalled();
  void startUpdate();
  void onChecked();
  void onCheckFailed();
  void endUpdate(LaunchReport::Update outcome);
  void startLua();
  void checkTimeLimit();
  void clearUpdaterCallbacks();
  void post(void (LaunchSequence::*step)());

  engine::Engine& engine_;
  TerminalProgress& progress_;
  LaunchReport report_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int frameHook_ = 0;
  bool updating_ = false;
  double updateStart_ = 0;
  int checks_ = 0;
  bool finished_ = false;
};

}  // namespace app
