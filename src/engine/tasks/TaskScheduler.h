// Runs frame tasks: resumes each waiting task when its wait is satisfied at the matching point of
// the frame. Owned by the Engine; it owns every started task's coroutine frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tasks/FrameTask.h"

namespace engine {

class Clock;

class TaskScheduler {
 public:
  TaskScheduler(const Time& time, const Clock& clock);
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  TaskHandle Start(FrameTaskBase task, Component* owner);
  void Stop(TaskState& state);
  void StopOwnedBy(const Component* owner);
  void StopAll();

  // Frame points.
  void RunUpdatePoint();  // next-frame, seconds and condition waits
  void RunEndOfFramePoint();
  void RunFixedPoint();

  std::size_t activeCount() const;

  // Used by the awaitables. Adopt runs `child` for its parent; null when it already finished.
  TaskState* Adopt(FrameTaskBase child, TaskState& parent);
  const Time& time() const { return time_; }
  double realNow() const;

 private:
  TaskState* registerTask(FrameTaskBase task, Component* owner);
  void Resume(TaskState& state);
  void finish(TaskState& state);
  void markDone(TaskState& state);
  bool ready(const TaskState& s, WaitKind point) const;
  void runPoint(WaitKind point);
  void enqueue(TaskState& s);
  int listOf(WaitKind kind) const;
  // Destroys the frames of finished tasks once nothing refers to them.
  void reclaim();

  const Time& time_;
  const Clock& clock_;
  std::vector<TaskState*> tasks_;  // started and not yet reclaimed
  // Tasks by the frame point that may resume them: update (frame, time, condition), end of frame,
  // fixed step. Tasks waiting on another task are in none; the child's end resumes them.
  std::vector<TaskState*> waiting_[3];
  std::vector<TaskState*> batch_[3];  // the list being resumed; kept to reuse its capacity
  std::shared_ptr<TaskSlots> slots_;
  std::size_t finishedSinceReclaim_ = 0;
  int depth_ = 0;  // frame points in progress
};

}  // namespace engine
