/*
 * Runs jobs on worker threads that are added as load grows and kept for reuse. run() waits for a
 * free slot and queues the job; a worker in work() takes it, runs it unlocked and then gives the
 * slot back. One mutex guards the queue, the job count and the stop flag.
 */
#include "engine/tasks/Loom.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/UnhandledException.h"

namespace engine {

namespace {

class Pool {
 public:
  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    // Workers drain the queue before they exit, so joining can take as long as the jobs still
    // queued.
    for (auto& t : threads_) t.join();
  }

  void run(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    // active_ counts queued jobs as well as running ones: with kMaxJobs at 8, a ninth caller
    // blocks here until a job ends.
    slotFree_.wait(lock, [&] { return active_ < Loom::kMaxJobs; });
    ++active_;
    queue_.push_back(std::move(job));
    // One thread per active job at most; threads stay for later jobs.
    if (threads_.size() < static_cast<std::size_t>(active_)) threads_.emplace_back([this] { work(); });
    wake_.notify_one();
  }

  int active() {
    std::lock_guard lock(mutex_);
    return active_;
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and the queue is drained
      std::function<void()> job = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      // An exception that left the thread's function would terminate the process, so each job's
      // exceptions are caught here.
      try {
        job();
      } catch (const std::exception& e) {
        engine::UnhandledException::RaiseCurrent("sprout.Loom.Job",
                                                 std::string("Loom: background job failed: ") + e.what());
      } catch (...) {
        engine::UnhandledException::RaiseCurrent("sprout.Loom.Job", "Loom: background job failed");
      }
      lock.lock();
      --active_;
      slotFree_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable slotFree_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  int active_ = 0;
  bool stopping_ = false;
};

Pool& pool() {
  static Pool instance;
  return instance;
}

}  // namespace

void Loom::RunAsync(std::function<void()> job) { pool().run(std::move(job)); }

int Loom::activeJobs() { return pool().active(); }

}  // namespace engine
