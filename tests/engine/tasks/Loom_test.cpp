/*
 * Checks that Loom caps the jobs running at once by blocking the caller, and that an exception
 * leaving a job reaches UnhandledException subscribers. Both tests share state with worker
 * threads, through atomics in the first and a mutex in the second.
 */
#include "engine/tasks/Loom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/UnhandledException.h"

using engine::Loom;

TEST(Loom, RunsAtMostEightJobsAtOnceAndMakesTheNinthWait) {
  std::atomic<bool> release{false};
  std::atomic<int> running{0};
  std::atomic<int> peak{0};
  std::atomic<int> finished{0};
  auto job = [&] {
    int now = ++running;
    int seen = peak.load();
    // A failed exchange reloads seen with the current peak, so the loop ends once this job has
    // stored its count or another has stored one as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --running;
    ++finished;
  };
  for (int i = 0; i < Loom::kMaxJobs; ++i) Loom::RunAsync(job);

  std::atomic<bool> ninthQueued{false};
  // Called from its own thread because RunAsync blocks while the slots are full; on the test
  // thread, release would never be set.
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

namespace {

TEST(Loom, AJobThatThrowsIsRaisedAsUnhandledOnItsWorkerThread) {
  std::mutex mutex;
  std::condition_variable heard;
  std::vector<engine::ExceptionInfo> raised;
  std::thread::id raisedOn;
  int token = engine::UnhandledException::Subscribe([&](const engine::ExceptionInfo& info) {
    std::lock_guard lock(mutex);
    raised.push_back(info);
    raisedOn = std::this_thread::get_id();
    heard.notify_all();
  });
  engine::Loom::RunAsync([] { throw std::invalid_argument("bad archive entry"); });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(heard.wait_for(lock, std::chrono::seconds(10), [&] { return !raised.empty(); }));
  }
  // The handler refers to locals of this test, so it has to go before they do.
  engine::UnhandledException::Unsubscribe(token);
  EXPECT_NE(raisedOn, std::this_thread::get_id());
  EXPECT_EQ(raised[0].typeName, "std.invalid_argument");
  EXPECT_EQ(raised[0].message, "bad archive entry");
  EXPECT_EQ(raised[0].stackTrace, "sprout.Loom.Job ()");
}

}  // namespace
