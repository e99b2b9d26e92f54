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
// A started task runs at once until its first wait. A task's state lives in its coroutine frame
// (one allocation per task) and its waits are plain data, so a frame with many waiting tasks
// touches one block per task and allocates nothing.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
class TaskScheduler;

enum class WaitKind { None, NextFrame, EndOfFrame, FixedStep, Seconds, RealSeconds, Condition, Task };

struct TaskState;

// Kept small: the whole task state sits in front of the coroutine's own data, and a frame with many
// waiting tasks is bound by how many cache lines each one touches.
struct TaskWait {
  WaitKind kind = WaitKind::None;
  std::int64_t afterFrame = 0;  // NextFrame: resume in a frame later than this one
  double until = 0;             // Seconds / RealSeconds: absolute time to resume at
  TaskState* child = nullptr;   // Task
  std::unique_ptr<std::function<bool()>> condition;  // Condition
};

// Lives inside the task's coroutine frame; the scheduler destroys the frame once the task is done
// and no list refers to it any more.
struct TaskState {
  // The fields a frame reads for every waiting task come first, next to the frame's own header.
  bool done = false;
  bool stopped = false;
  std::uint32_t slot = 0;
  std::coroutine_handle<> handle;
  const std::int64_t* frameCount = nullptr;  // the scheduler's frame counter, for next-frame waits
  TaskWait wait;
  std::uint32_t generation = 0;
  TaskState* parent = nullptr;  // the task waiting on this one
  Component* owner = nullptr;   // null for tasks started on the scheduler itself
  TaskScheduler* scheduler = nullptr;
};

class FrameTask {
 public:
  struct promise_type {
    TaskState state;
    FrameTask get_return_object() {
      state.handle = std::coroutine_handle<promise_type>::from_promise(*this);
      return FrameTask(state.handle);
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  FrameTask() = default;
  FrameTask(FrameTask&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  FrameTask& operator=(FrameTask&& other) noexcept;
  FrameTask(const FrameTask&) = delete;
  FrameTask& operator=(const FrameTask&) = delete;
  // A task that was never started is destroyed with this object.
  ~FrameTask();

  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a task inside another runs it as the awaiting task's child.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<promise_type> awaiting);
  void await_resume() const noexcept {}

 private:
  friend class TaskScheduler;
  explicit FrameTask(std::coroutine_handle<> handle) : handle_(handle) {}
  TaskState* release();
  std::coroutine_handle<> handle_;
};

// The slots through which handles see whether a task is still running; shared with every handle
// so that a handle outliving its scheduler still reads "done".
struct TaskSlots {
  struct Slot {
    TaskState* state = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots{1};
  std::vector<std::uint32_t> free;
  TaskScheduler* scheduler = nullptr;
};

// What StartTask returns: lets the starter stop the task or ask whether it finished.
class TaskHandle {
 public:
  TaskHandle() = default;
  TaskHandle(std::shared_ptr<TaskSlots> slots, std::uint32_t slot, std::uint32_t generation)
      : slots_(std::move(slots)), slot_(slot), generation_(generation) {}
  bool done() const { return state() == nullptr; }
  bool running() const { return !done(); }
  void Stop();
  bool operator==(const TaskHandle& o) const { return slots_ == o.slots_ && slot_ == o.slot_ && generation_ == o.generation_; }

 private:
  TaskState* state() const;
  std::shared_ptr<TaskSlots> slots_;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

// Awaitables. Each records its wait in the awaiting task's state.
// Frame, fixed-step and time waits carry no callable, so waiting on them allocates nothing.
struct SimpleWaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<FrameTask::promise_type> h) const {
    TaskState& s = h.promise().state;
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
