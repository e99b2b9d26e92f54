// Frame tasks: C++20 coroutines that run on the main thread and wait for frame events.
//
//   FrameTask Blink(Component& c) {
//     co_await WaitSeconds(0.5);
//     co_await NextFrame();
//     co_await WaitUntil([&] { return ready; });
//     co_await OtherTask();   // runs the inner task; stopping this one stops it too
//   }
//   component->StartTask(Blink(*component));
//
// A started task runs at once until its first wait. The scheduler lives in the Engine; waits are
// plain data so that one frame with many waiting tasks costs a scan, not an allocation.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;
class TaskScheduler;

enum class WaitKind { None, NextFrame, EndOfFrame, FixedStep, Seconds, RealSeconds, Condition, Task };

struct TaskState;

struct TaskWait {
  WaitKind kind = WaitKind::None;
  double until = 0;                     // Seconds / RealSeconds: absolute time to resume at
  std::int64_t afterFrame = 0;          // NextFrame: resume in a frame later than this one
  std::function<bool()> condition;      // Condition
  std::shared_ptr<TaskState> child;     // Task
};

struct TaskState {
  std::coroutine_handle<> handle;
  Component* owner = nullptr;           // null for tasks started on the scheduler itself
  TaskWait wait;
  std::weak_ptr<TaskState> parent;      // the task waiting on this one
  bool done = false;
  bool stopped = false;
  TaskScheduler* scheduler = nullptr;
  const std::int64_t* frameCount = nullptr;  // the scheduler's frame counter, for next-frame waits
  ~TaskState();
};

class FrameTask {
 public:
  struct promise_type {
    std::shared_ptr<TaskState> state = std::make_shared<TaskState>();
    FrameTask get_return_object() {
      state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
      return FrameTask(state);
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  FrameTask() = default;
  FrameTask(FrameTask&&) = default;
  FrameTask& operator=(FrameTask&&) = default;
  ~FrameTask();

  bool valid() const { return state_ != nullptr; }

  // Awaiting a task inside another runs it as the awaiting task's child.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<promise_type> awaiting);
  void await_resume() const noexcept {}

 private:
  friend class TaskScheduler;
  friend class Component;
  explicit FrameTask(std::shared_ptr<TaskState> state) : state_(std::move(state)) {}
  std::shared_ptr<TaskState> release() { return std::move(state_); }
  std::shared_ptr<TaskState> state_;
};

// What StartTask returns: lets the starter stop the task or ask whether it finished.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::weak_ptr<TaskState> state) : state_(std::move(state)) {}
  bool done() const;
  bool running() const { return !done(); }
  void Stop();
  bool operator==(const TaskHandle& o) const { return state_.lock() == o.state_.lock(); }

 private:
  friend class TaskScheduler;
  std::weak_ptr<TaskState> state_;
};

// Awaitables. Each records its wait in the awaiting task's state.
// Frame, fixed-step and time waits carry no callable, so waiting on them allocates nothing.
struct SimpleWaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<FrameTask::promise_type> h) const {
    TaskState& s = *h.promise().state;
    if (kind == WaitKind::NextFrame && s.frameCount) {
      s.wait.kind = kind;
      s.wait.afterFrame = *s.frameCount;
      return;
    }
    suspendTimed(s);
  }
  void await_resume() const noexcept {}

 private:
  void suspendTimed(TaskState& s) const;
};

struct ConditionAwaiter {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(std::coroutine_handle<FrameTask::promise_type> h);
  void await_resume() const noexcept {}
};

inline SimpleWaitAwaiter NextFrame() { return {WaitKind::NextFrame}; }
inline SimpleWaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame}; }
inline SimpleWaitAwaiter NextFixedStep() { return {WaitKind::FixedStep}; }
inline SimpleWaitAwaiter WaitSeconds(double seconds) { return {WaitKind::Seconds, seconds}; }  // scaled time
// Real time, unaffected by the time scale.
inline SimpleWaitAwaiter WaitSecondsRealtime(double seconds) { return {WaitKind::RealSeconds, seconds}; }
// Resumes at the first frame in which the condition holds (at once if it already does).
ConditionAwaiter WaitUntil(std::function<bool()> condition);
ConditionAwaiter WaitWhile(std::function<bool()> condition);

}  // namespace engine
