/*
 * Carries the untemplated half of frame tasks: owning a coroutine frame until the scheduler takes
 * it, reporting exceptions that leave a task, and writing each wait into the TaskState as plain
 * data. Time waits become absolute times.
 */
#include "engine/tasks/FrameTask.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/UnhandledException.h"
#include "engine/tasks/TaskScheduler.h"

namespace engine {

void TaskPromiseBase::unhandled_exception() {
  try {
    // Rethrown to recover the exception's type. Once this function returns, the coroutine goes to
    // its final suspend point.
    throw;
  } catch (const std::exception& e) {
    UnhandledException::RaiseCurrent("engine.FrameTask.Resume",
                                     fmt::format("frame task failed: {}", e.what()));
  } catch (...) {
    UnhandledException::RaiseCurrent("engine.FrameTask.Resume",
                                     "frame task failed with an unknown exception");
  }
}

FrameTaskBase& FrameTaskBase::operator=(FrameTaskBase&& other) noexcept {
  if (this != &other) {
    // The state lives inside the frame being destroyed, so the pointer is replaced at once.
    if (state_) state_->handle.destroy();
    state_ = std::exchange(other.state_, nullptr);
  }
  return *this;
}

FrameTaskBase::~FrameTaskBase() {
  if (state_) state_->handle.destroy();
}

bool FrameTaskBase::adoptInto(TaskState& awaiting) {
  TaskScheduler* scheduler = awaiting.scheduler;
  if (!scheduler) throw std::logic_error("a frame task awaited a task outside the scheduler");
  // Ownership leaves this object here. A null result becomes false, which lets the awaiting
  // coroutine continue without suspending.
  return scheduler->Adopt(std::move(*this), awaiting) != nullptr;
}

TaskState* TaskHandle::state() const {
  if (!slots_) return nullptr;
  TaskState* s = slots_->table.Resolve(id_);
  // A finished task reads as null even while its slot still resolves.
  return s && !s->done ? s : nullptr;
}

void TaskHandle::Stop() {
  if (TaskState* s = state(); s && slots_->scheduler) slots_->scheduler->Stop(*s);
}

void SimpleWaitAwaiter::suspendIn(TaskState& s) const {
  s.wait.kind = kind;
  if (!s.scheduler) return;
  const Time& t = s.scheduler->time();
  switch (kind) {
    case WaitKind::Seconds:
      s.wait.until = t.time + seconds;
      break;
    case WaitKind::RealSeconds:
      s.wait.until = s.scheduler->realNow() + seconds;
      break;
    case WaitKind::NextFrame:
      s.wait.afterFrame = t.frameCount;
      break;
    default:
      break;
  }
}

void ConditionAwaiter::suspendIn(TaskState& s) {
  s.wait.kind = WaitKind::Condition;
  // Moved out of the awaiter, which await_ready has already asked once by now.
  s.wait.condition = std::make_unique<std::function<bool()>>(std::move(condition));
}

ConditionAwaiter WaitUntil(std::function<bool()> condition) { return {std::move(condition)}; }
ConditionAwaiter WaitWhile(std::function<bool()> condition) {
  return {[c = std::move(condition)] { return !c(); }};
}

}  // namespace engine
