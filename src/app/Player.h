// The main job: starts the runtime on an application package and runs the host until its frame
// budget is used up, the host asks to quit, or the user interrupts.
#pragma once

#include <atomic>
#include <string>

#include "app/RunOptions.h"

namespace app {

class Player {
 public:
  explicit Player(RunOptions options) : options_(std::move(options)) {}

  // Returns the process exit code; problems are reported on the log.
  int Run(const std::atomic<bool>* interrupted = nullptr);

  // Where the embedded sample package and the default data folder live.
  static std::string DefaultPackageFolder();
  static std::string DefaultDataFolder();

 private:
  RunOptions options_;
};

}  // namespace app
