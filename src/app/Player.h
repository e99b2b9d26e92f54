// The main job: starts the runtime on an application package (with an embedded content server by
// default) and loads its first scene, whose launch components install and update the content and
// start the Lua game; runs until the frame budget is used up, the game asks to quit, or the user
// interrupts.
#pragma once

#include <atomic>
#include <string>

#include "app/LaunchObserver.h"
#include "app/RunOptions.h"
#include "app/Timeline.h"

namespace app {

class Player {
 public:
  explicit Player(RunOptions options) : options_(std::move(options)) {}

  // Returns the process exit code; problems are reported on the log.
  int Run(const std::atomic<bool>* interrupted = nullptr);

  // Where the embedded sample package, its content-server folder and the default data folder live.
  static std::string DefaultPackageFolder();
  static std::string DefaultServerFolder();
  static std::string DefaultDataFolder();
  // The content store of a package without --data: the default one for the sample, a folder of
  // its own under it for any other package, so two games never share installed content.
  static std::string DefaultDataFolderOf(const std::string& package);

  // How far the last Run got; its Summary() is the run's last line.
  const LaunchReport& report() const { return report_; }
  // Where the launch marks of --timeline go (marks nothing without it).
  Timeline& timeline() { return timeline_; }

 private:
  RunOptions options_;
  LaunchReport report_;
  Timeline timeline_;
};

}  // namespace app
