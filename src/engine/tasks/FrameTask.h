// Frame tasks: C++20 coroutines that run on the main thread and wait for frame events.
//
//   FrameTask Blink(Component& c) {
//     co_await WaitSeconds(0.5);
//     co_await NextFrame();
//     co_await WaitUntil([&] { return ready; });
//     co_await OtherTask();   // runs the inner task; stopping this one stops it too
//     int score = co_await Count();  // a FrameTask<int> hands its co_return value back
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
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/SlotTable.h"

namespace engine {

class TaskScheduler;

// Held by whatever owns tasks (a component): how many of its tasks run, kept by the scheduler, so
// stopping an owner's tasks can skip the scan.
struct TaskOwner {
  int runningTasks = 0;
};

enum class WaitKind : std::uint8_t {
  None,
  NextFrame,
  EndOfFrame,
  FixedStep,
  Seconds,
  RealSeconds,
  Condition,
  Task
};

struct TaskState;

// Kept small: the whole task state sits in front of the coroutine's own data, and a frame with many
// waiting tasks is bound by how many cache lines each one touches.
struct TaskWait {
  WaitKind kind = WaitKind::None;
  union {
    std::int64_t afterFrame = 0;  // NextFrame: resume in a frame later than this one
    double until;                 // Seconds / RealSeconds: absolute time to resume at
  };
  TaskState* child = nullptr;                        // Task
  std::unique_ptr<std::function<bool()>> condition;  // Condition
};

// Lives inside the task's coroutine frame; the scheduler destroys the frame once the task is done
// and no list refers to it any more.
struct TaskState {
  // The fields a frame reads for every waiting task come first, next to the frame's own header.
  bool done = false;
  SlotId id;  // in the scheduler's slot table, through which handles see the task
  std::coroutine_handle<> handle;
  const std::int64_t* frameCount = nullptr;  // the scheduler's frame counter, for next-frame waits
  TaskWait wait;
  TaskState* parent = nullptr;  // the task waiting on this one
  TaskOwner* owner = nullptr;   // null for tasks started on the scheduler itself
  TaskScheduler* scheduler = nullptr;
};

// What every task's promise starts with: the scheduler only ever sees the TaskState.
struct TaskPromiseBase {
  TaskState state;
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void unhandled_exception();
};

// An awaited task that was stopped, or failed, before it returned its value.
class TaskEndedWithoutValue : public std::runtime_error {
 public:
  TaskEndedWithoutValue() : std::runtime_error("the awaited frame task ended without returning a value") {}
};

// Owns a task until it is started; what the scheduler and Component::StartTask take, whatever the
// task returns (a started task's value goes only to a task awaiting it).
class FrameTaskBase {
 public:
  FrameTaskBase() = default;
  FrameTaskBase(FrameTaskBase&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
  FrameTaskBase& operator=(FrameTaskBase&& other) noexcept;
  FrameTaskBase(const FrameTaskBase&) = delete;
  FrameTaskBase& operator=(const FrameTaskBase&) = delete;
  // A task that was never started is destroyed with this object.
  ~FrameTaskBase();

  bool valid() const { return state_ != nullptr; }

 protected:
  explicit FrameTaskBase(TaskState* state) : state_(state) {}
  // Runs this task as the child of `awaiting`; false when it finished without waiting.
  bool adoptInto(TaskState& awaiting);
  TaskState* state_ = nullptr;

 private:
  friend class TaskScheduler;
  TaskState* release() { return std::exchange(state_, nullptr); }
};

template <class T>
struct TaskPromise;

// A frame task that returns T to the task awaiting it (`T v = co_await child;`). FrameTask<> returns
// nothing. Awaiting a task inside another runs it as the awaiting task's child.
template <class T = void>
class FrameTask : public FrameTaskBase {
 public:
  using promise_type = TaskPromise<T>;
  FrameTask() = default;

  struct Awaiter {
    FrameTask task;
    std::optional<T> result;
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> awaiting) {
      if (!task.valid()) return false;
      task.promise().result = &result;
      return task.adoptInto(awaiting.promise().state);
    }
    T await_resume() {
      if (!result) throw TaskEndedWithoutValue();
      return std::move(*result);
    }
  };
  Awaiter operator co_await() && { return {std::move(*this), std::nullopt}; }
  Awaiter operator co_await() & { return {std::move(*this), std::nullopt}; }

 private:
  friend struct TaskPromise<T>;
  explicit FrameTask(TaskState* state) : FrameTaskBase(state) {}
  promise_type& promise() {
    return std::coroutine_handle<promise_type>::from_address(state_->handle.address()).promise();
  }
};

template <>
class FrameTask<void> : public FrameTaskBase {
 public:
  using promise_type = TaskPromise<void>;
  FrameTask() = default;

  struct Awaiter;
  Awaiter operator co_await() &&;
  Awaiter operator co_await() &;

 private:
  friend struct TaskPromise<void>;
  explicit FrameTask(TaskState* state) : FrameTaskBase(state) {}
};

struct FrameTask<void>::Awaiter {
  FrameTask task;
  bool await_ready() const noexcept { return false; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> awaiting) {
    return task.valid() && task.adoptInto(awaiting.promise().state);
  }
  void await_resume() const noexcept {}
};
inline FrameTask<void>::Awaiter FrameTask<void>::operator co_await() && { return {std::move(*this)}; }
inline FrameTask<void>::Awaiter FrameTask<void>::operator co_await() & { return {std::move(*this)}; }

template <class T>
struct TaskPromise : TaskPromiseBase {
  std::optional<T>* result = nullptr;  // in the awaiting task's frame; null when nobody awaits
  FrameTask<T> get_return_object() {
    state.handle = std::coroutine_handle<TaskPromise>::from_promise(*this);
    return FrameTask<T>(&state);
  }
  template <class U = T>
  void return_value(U&& value) {
    if (result) result->emplace(std::forward<U>(value));
  }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
  FrameTask<void> get_return_object() {
    state.handle = std::coroutine_handle<TaskPromise>::from_promise(*this);
    return FrameTask<void>(&state);
  }
  void return_void() {}
};

// Shared with every handle so that a handle outliving its scheduler still reads "done".
struct TaskSlots {
  SlotTable<TaskState> table;
  TaskScheduler* scheduler = nullptr;
};

// What StartTask returns: lets the starter stop the task or ask whether it finished.
class TaskHandle {
 public:
  TaskHandle() = default;
  TaskHandle(std::shared_ptr<TaskSlots> slots, SlotId id) : slots_(std::move(slots)), id_(id) {}
  bool done() const { return state() == nullptr; }
  bool running() const { return !done(); }
  void Stop();
  bool operator==(const TaskHandle& o) const { return slots_ == o.slots_ && id_ == o.id_; }

 private:
  TaskState* state() const;
  std::shared_ptr<TaskSlots> slots_;
  SlotId id_;
};

// Awaitables. Each records its wait in the awaiting task's state.
// Frame, fixed-step and time waits carry no callable, so waiting on them allocates nothing.
// The most common wait carries nothing, so it adds nothing to the task's frame.
struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const noexcept {
    TaskState& s = h.promise().state;
    s.wait.kind = WaitKind::NextFrame;
    s.wait.afterFrame = *s.frameCount;  // set when the task was started, before it first ran
  }
  void await_resume() const noexcept {}
};

struct SimpleWaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    suspendIn(h.promise().state);
  }
  void await_resume() const noexcept {}

 private:
  void suspendIn(TaskState& s) const;
};

struct ConditionAwaiter {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    suspendIn(h.promise().state);
  }
  void await_resume() const noexcept {}

 private:
  void suspendIn(TaskState& s);
};

inline NextFrameAwaiter NextFrame() { return {}; }
inline SimpleWaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame}; }
inline SimpleWaitAwaiter NextFixedStep() { return {WaitKind::FixedStep}; }
inline SimpleWaitAwaiter WaitSeconds(double seconds) { return {WaitKind::Seconds, seconds}; }  // scaled time
// Real time, unaffected by the time scale.
inline SimpleWaitAwaiter WaitSecondsRealtime(double seconds) { return {WaitKind::RealSeconds, seconds}; }
// Resumes at the first frame in which the condition holds (at once if it already does).
ConditionAwaiter WaitUntil(std::function<bool()> condition);
ConditionAwaiter WaitWhile(std::function<bool()> condition);

}  // namespace engine
