#include "engine/tasks/TaskScheduler.h"

#include <algorithm>

#include "engine/core/Clock.h"

namespace engine {

TaskScheduler::~TaskScheduler() { StopAll(); }

double TaskScheduler::realNow() const { return clock_.Now(); }

TaskHandle TaskScheduler::Start(FrameTask task, Component* owner) {
  auto state = task.release();
  if (!state) return {};
  state->owner = owner;
  state->scheduler = this;
  tasks_.push_back(state);
  Resume(*state);
  return TaskHandle(state);
}

std::shared_ptr<TaskState> TaskScheduler::Adopt(FrameTask child, const std::shared_ptr<TaskState>& parent) {
  auto state = child.release();
  state->owner = parent->owner;
  state->scheduler = this;
  tasks_.push_back(state);
  // The parent is mid-suspension: it must not be resumed by the child finishing right away.
  Resume(*state);
  if (!state->done) {
    state->parent = parent;
    parent->wait = TaskWait{WaitKind::Task};
    parent->wait.child = state;
  }
  return state;
}

void TaskScheduler::Resume(TaskState& state) {
  if (state.done || !state.handle) return;
  if (state.wait.kind == WaitKind::Condition) state.wait.condition = nullptr;
  if (state.wait.kind == WaitKind::Task) state.wait.child.reset();
  state.wait.kind = WaitKind::None;
  state.handle.resume();
  if (state.stopped) {
    // Stopped from inside itself: the frame could only be destroyed once it had suspended.
    if (state.handle) {
      state.handle.destroy();
      state.handle = nullptr;
    }
    return;
  }
  if (state.handle.done()) finish(state);
}

void TaskScheduler::finish(TaskState& state) {
  state.done = true;
  state.handle.destroy();
  state.handle = nullptr;
  if (auto parent = state.parent.lock();
      parent && !parent->done && parent->wait.kind == WaitKind::Task && parent->wait.child.get() == &state)
    Resume(*parent);
}

void TaskScheduler::Stop(const std::shared_ptr<TaskState>& state) {
  if (!state || state->done) return;
  state->done = true;
  state->stopped = true;
  if (auto child = state->wait.child) Stop(child);
  // A stopped child lets its parent go on at the next frame instead of hanging forever.
  if (auto parent = state->parent.lock(); parent && !parent->done && parent->wait.child == state) {
    parent->wait = TaskWait{WaitKind::NextFrame};
    parent->wait.afterFrame = time_.frameCount;
  }
  bool running = state->handle && !state->handle.done() && state->wait.kind == WaitKind::None;
  if (state->handle && !running) {
    state->handle.destroy();
    state->handle = nullptr;
  }
}

void TaskScheduler::StopOwnedBy(const Component* owner) {
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    auto s = tasks_[i];
    if (s->owner == owner && !s->done) Stop(s);
  }
}

void TaskScheduler::StopAll() {
  for (std::size_t i = 0; i < tasks_.size(); ++i) Stop(tasks_[i]);
  tasks_.clear();
}

bool TaskScheduler::ready(const TaskState& s, WaitKind point) const {
  switch (s.wait.kind) {
    case WaitKind::NextFrame: return point == WaitKind::NextFrame && time_.frameCount > s.wait.afterFrame;
    case WaitKind::Seconds: return point == WaitKind::NextFrame && time_.time >= s.wait.until;
    case WaitKind::RealSeconds: return point == WaitKind::NextFrame && clock_.Now() >= s.wait.until;
    case WaitKind::Condition: return point == WaitKind::NextFrame && s.wait.condition();
    case WaitKind::EndOfFrame: return point == WaitKind::EndOfFrame;
    case WaitKind::FixedStep: return point == WaitKind::FixedStep;
    default: return false;
  }
}

void TaskScheduler::runPoint(WaitKind point) {
  bool outer = !running_;
  running_ = true;
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The list may grow while a task runs; the state itself stays put until compaction.
    TaskState* s = tasks_[i].get();
    if (!s->done && ready(*s, point)) Resume(*s);
  }
  if (outer) {
    running_ = false;
    compact();
  }
}

void TaskScheduler::compact() {
  std::erase_if(tasks_, [](const std::shared_ptr<TaskState>& s) { return s->done; });
}

void TaskScheduler::RunUpdatePoint() { runPoint(WaitKind::NextFrame); }
void TaskScheduler::RunEndOfFramePoint() { runPoint(WaitKind::EndOfFrame); }
void TaskScheduler::RunFixedPoint() { runPoint(WaitKind::FixedStep); }

std::size_t TaskScheduler::activeCount() const {
  return std::count_if(tasks_.begin(), tasks_.end(), [](auto& s) { return !s->done; });
}

}  // namespace engine
