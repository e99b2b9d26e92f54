// What `sprout run` does before the Lua game takes over, in the order of the launch: install the
// packaged content, bring the main application up to the content server (a finished update is
// followed by a check that must find nothing new), then start the Lua manager. Every step is a
// frame task on the updater or posted to the next frame, so frames keep ticking throughout.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "app/TerminalProgress.h"
#include "engine/Engine.h"

namespace app {

struct LaunchReport {
  enum class Update { NotRun, NoUpdate, Updated, Failed, TimedOut };

  bool installed = false;  // the packaged content was copied into the store in this run
  Update update = Update::NotRun;
  int filesUpdated = 0;  // listed files downloaded and moved into place
  bool luaStarted = false;
  bool luaFailed = false;      // the host could not run the game; the run ends with a failure
  bool luaMainFailed = false;  // Comm/Main.lua or its Main raised

  // One line: "installed packaged content, updated 3 files, Lua main started".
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
  void onInstallLog(const std::string& message);
  void onInstalled();
  void startUpdate();
  void onUpdateProgress(float p);
  void endUpdate(LaunchReport::Update outcome);
  void startLua();
  void checkTimeLimit();
  void clearUpdaterCallbacks();
  void post(void (LaunchSequence::*step)());

  engine::Engine& engine_;
  TerminalProgress& progress_;
  LaunchReport report_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int logToken_ = 0;
  int frameHook_ = 0;
  std::atomic<bool> installing_{false};
  int packagesCopied_ = 0;
  bool updating_ = false;
  double updateStart_ = 0;
  int checks_ = 0;
  int downloadsThisCheck_ = 0;
  int filesThisCheck_ = 0;
  bool finished_ = false;
};

}  // namespace app
