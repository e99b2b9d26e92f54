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

void WaitAwaiter::await_suspend(std::coroutine_handle<FrameTask::promise_type> h) {
  TaskState& s = *h.promise().state;
  s.wait = std::move(wait);
  if (s.scheduler) {
    const Time& t = s.scheduler->time();
    if (s.wait.kind == WaitKind::Seconds) s.wait.until += t.time;
    if (s.wait.kind == WaitKind::RealSeconds) s.wait.until += s.scheduler->realNow();
    if (s.wait.kind == WaitKind::NextFrame) s.wait.afterFrame = t.frameCount;
  }
}

WaitAwaiter NextFrame() { return {TaskWait{WaitKind::NextFrame}}; }
WaitAwaiter EndOfFrame() { return {TaskWait{WaitKind::EndOfFrame}}; }
WaitAwaiter NextFixedStep() { return {TaskWait{WaitKind::FixedStep}}; }
WaitAwaiter WaitSeconds(double seconds) { return {TaskWait{WaitKind::Seconds, seconds}}; }
WaitAwaiter WaitSecondsRealtime(double seconds) { return {TaskWait{WaitKind::RealSeconds, seconds}}; }
WaitAwaiter WaitUntil(std::function<bool()> condition) {
  TaskWait w{WaitKind::Condition};
  w.condition = std::move(condition);
  return {std::move(w)};
}
WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return WaitUntil([c = std::move(condition)] { return !c(); });
}

}  // namespace engine
