#include "update/Loom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace sprout;

TEST(Loom, RunsAtMostEightJobsAtOnceAndMakesTheNinthWait) {
  std::atomic<bool> release{false};
  std::atomic<int> running{0};
  std::atomic<int> peak{0};
  std::atomic<int> finished{0};
  auto job = [&] {
    int now = ++running;
    int seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --running;
    ++finished;
  };
  for (int i = 0; i < Loom::kMaxJobs; ++i) Loom::RunAsync(job);

  std::atomic<bool> ninthQueued{false};
  std::thread caller([&] {
    Loom::RunAsync(job);
    ninthQueued = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(ninthQueued);
  EXPECT_EQ(Loom::activeJobs(), Loom::kMaxJobs);

  release = true;
  caller.join();
  while (finished < Loom::kMaxJobs + 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(peak.load(), Loom::kMaxJobs);
}
