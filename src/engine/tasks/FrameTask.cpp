#include "engine/tasks/FrameTask.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/tasks/TaskScheduler.h"

namespace engine {

TaskState::~TaskState() {
  if (handle) handle.destroy();
}

void FrameTask::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(fmt::format("frame task failed: {}", e.what()));
  } catch (...) {
    Log::Exception("frame task failed with an unknown exception");
  }
}

FrameTask::~FrameTask() = default;

bool FrameTask::await_suspend(std::coroutine_handle<promise_type> awaiting) {
  if (!state_) return false;
  auto& parentState = awaiting.promise().state;
  TaskScheduler* scheduler = parentState->scheduler;
  if (!scheduler) throw std::logic_error("a frame task awaited a task outside the scheduler");
  auto child = scheduler->Adopt(std::move(*this), parentState);
  return !child->done;
}

bool TaskHandle::done() const {
  auto s = state_.lock();
  return !s || s->done;
}

void TaskHandle::Stop() {
  if (auto s = state_.lock(); s && s->scheduler) s->scheduler->Stop(s);
}

void SimpleWaitAwaiter::suspendTimed(TaskState& s) const {
  s.wait.kind = kind;
  if (!s.scheduler) return;
  const Time& t = s.scheduler->time();
  switch (kind) {
    case WaitKind::Seconds: s.wait.until = t.time + seconds; break;
    case WaitKind::RealSeconds: s.wait.until = s.scheduler->realNow() + seconds; break;
    case WaitKind::NextFrame: s.wait.afterFrame = t.frameCount; break;
    default: break;
  }
}

void ConditionAwaiter::await_suspend(std::coroutine_handle<FrameTask::promise_type> h) {
  TaskState& s = *h.promise().state;
  s.wait.kind = WaitKind::Condition;
  s.wait.condition = std::move(condition);
}

ConditionAwaiter WaitUntil(std::function<bool()> condition) { return {std::move(condition)}; }
ConditionAwaiter WaitWhile(std::function<bool()> condition) {
  return {[c = std::move(condition)] { return !c(); }};
}

}  // namespace engine
