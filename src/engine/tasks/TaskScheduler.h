// Runs frame tasks: resumes each waiting task when its wait is satisfied at the matching point of
// the frame. Owned by the Engine.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tasks/FrameTask.h"

namespace engine {

class Clock;

class TaskScheduler {
 public:
  TaskScheduler(const Time& time, const Clock& clock) : time_(time), clock_(clock) {}
  ~TaskScheduler();

  TaskHandle Start(FrameTask task, Component* owner);
  void Stop(const std::shared_ptr<TaskState>& state);
  void StopOwnedBy(const Component* owner);
  void StopAll();

  // Frame points.
  void RunUpdatePoint();     // next-frame, seconds and condition waits
  void RunEndOfFramePoint();
  void RunFixedPoint();

  std::size_t activeCount() const;

  // Used by the awaitables.
  void Resume(TaskState& state);
  std::shared_ptr<TaskState> Adopt(FrameTask child, const std::shared_ptr<TaskState>& parent);
  const Time& time() const { return time_; }
  double realNow() const;

 private:
  bool ready(const TaskState& s, WaitKind point) const;
  void runPoint(WaitKind point);
  void enqueue(TaskState& s);
  int listOf(WaitKind kind) const;
  void finish(TaskState& state);
  void compact();

  const Time& time_;
  const Clock& clock_;
  std::vector<std::shared_ptr<TaskState>> tasks_;  // owns every task until it is done and compacted
  // Tasks by the frame point that may resume them: update (frame, time, condition), end of frame,
  // fixed step. Tasks waiting on another task are in none; the child's end resumes them.
  std::vector<TaskState*> waiting_[3];
  std::vector<TaskState*> batch_[3];  // the list being resumed; kept to reuse its capacity
  bool running_ = false;
  std::size_t finishedSinceCompact_ = 0;
};

}  // namespace engine
