// Runs frame tasks: resumes each waiting task when its wait is satisfied at the matching point of
// the frame. Owned by the Engine; it owns every started task's coroutine frame.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tasks/FrameTask.h"

namespace engine {

class Clock;

// The points of a frame at which waiting tasks may resume, in frame order.
enum class FramePoint {
  Update,      // after the components' per-frame hooks: next-frame, time and condition waits
  EndOfFrame,  // after rendering
  FixedStep,   // after each fixed step's hooks
};
constexpr std::size_t kFramePointCount = 3;

// The frame point that may resume a task waiting this way; none while it waits on another task.
constexpr std::optional<FramePoint> FramePointOf(WaitKind kind) {
  switch (kind) {
    case WaitKind::NextFrame:
    case WaitKind::Seconds:
    case WaitKind::RealSeconds:
    case WaitKind::Condition:
      return FramePoint::Update;
    case WaitKind::EndOfFrame:
      return FramePoint::EndOfFrame;
    case WaitKind::FixedStep:
      return FramePoint::FixedStep;
    default:
      return std::nullopt;
  }
}

class TaskScheduler {
 public:
  TaskScheduler(const Time& time, const Clock& clock);
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  TaskHandle Start(FrameTaskBase task, TaskOwner* owner);
  void Stop(TaskState& state);
  void StopOwnedBy(const TaskOwner* owner);
  void StopAll();

  // Frame points.
  void RunUpdatePoint();  // next-frame, seconds and condition waits
  void RunEndOfFramePoint();
  void RunFixedPoint();
  // Resumes the tasks whose condition came true since the frame's update point (a transfer that
  // ended while the frame drew), so they go on in this frame instead of the next one.
  void RunSettledConditions();

  std::size_t activeCount() const;

  // Used by the awaitables. Adopt runs `child` for its parent; null when it already finished.
  TaskState* Adopt(FrameTaskBase child, TaskState& parent);
  const Time& time() const { return time_; }
  double realNow() const;

 private:
  TaskState* registerTask(FrameTaskBase task, TaskOwner* owner);
  void Resume(TaskState& state);
  void finish(TaskState& state);
  void markDone(TaskState& state);
  // Whether a task waiting on time, a condition or a frame point may resume now.
  bool readySlow(const TaskState& s) const;
  void runPoint(FramePoint point);
  // Resumes a task taken from `point`'s list; true when it waits at that point again.
  bool resumeAt(TaskState& s, FramePoint point);
  void enqueue(TaskState& s);
  // Destroys the frames of finished tasks once nothing refers to them.
  void reclaim();

  const Time& time_;
  const Clock& clock_;
  std::vector<TaskState*> tasks_;  // started and not yet reclaimed
  // Tasks by the frame point that may resume them. Tasks waiting on another task are in none; the
  // child's end resumes them.
  std::vector<TaskState*> waiting_[kFramePointCount];
  std::shared_ptr<TaskSlots> slots_;
  std::size_t finishedSinceReclaim_ = 0;
  int depth_ = 0;  // frame points in progress
};

}  // namespace engine
