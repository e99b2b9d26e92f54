// The shared background-job runner: a small pool of worker threads for work that touches only the
// file system (unpacking packages). At most kMaxJobs run at once; a caller that would exceed that
// waits until one finishes. Results go back to the main thread by the job's own means (an atomic
// flag, or Engine::Post).
#pragma once

#include <functional>

namespace engine {

class Loom {
 public:
  static constexpr int kMaxJobs = 8;

  static void RunAsync(std::function<void()> job);
  // Jobs queued or running now.
  static int activeJobs();
};

}  // namespace engine
