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
  state->frameCount = &time_.frameCount;
  tasks_.push_back(state);
  Resume(*state);
  return TaskHandle(state);
}

std::shared_ptr<TaskState> TaskScheduler::Adopt(FrameTask child, const std::shared_ptr<TaskState>& parent) {
  auto state = child.release();
  state->owner = parent->owner;
  state->scheduler = this;
  state->frameCount = &time_.frameCount;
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
  if (!state.stopped && !state.handle.done()) enqueue(state);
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
  ++finishedSinceCompact_;
  state.handle.destroy();
  state.handle = nullptr;
  if (auto parent = state.parent.lock();
      parent && !parent->done && parent->wait.kind == WaitKind::Task && parent->wait.child.get() == &state)
    Resume(*parent);
}

void TaskScheduler::Stop(const std::shared_ptr<TaskState>& state) {
  if (!state || state->done) return;
  state->done = true;
  ++finishedSinceCompact_;
  state->stopped = true;
  if (auto child = state->wait.child) Stop(child);
  // A stopped child lets its parent go on at the next frame instead of hanging forever.
  if (auto parent = state->parent.lock(); parent && !parent->done && parent->wait.child == state) {
    parent->wait = TaskWait{WaitKind::NextFrame};
    parent->wait.afterFrame = time_.frameCount;
    enqueue(*parent);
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
  for (auto& list : waiting_) list.clear();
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

int TaskScheduler::listOf(WaitKind kind) const {
  switch (kind) {
    case WaitKind::NextFrame:
    case WaitKind::Seconds:
    case WaitKind::RealSeconds:
    case WaitKind::Condition: return 0;
    case WaitKind::EndOfFrame: return 1;
    case WaitKind::FixedStep: return 2;
    default: return -1;
  }
}

void TaskScheduler::enqueue(TaskState& s) {
  int list = listOf(s.wait.kind);
  if (list >= 0) waiting_[list].push_back(&s);
}

void TaskScheduler::runPoint(WaitKind point) {
  bool outer = !running_;
  running_ = true;
  int list = listOf(point);
  // Tasks that wait again are queued anew while this batch runs; states stay alive until compaction.
  std::vector<TaskState*>& batch = batch_[list];
  batch.swap(waiting_[list]);
  waiting_[list].reserve(batch.size());
  for (TaskState* s : batch) {
    if (s->done) continue;
    if (listOf(s->wait.kind) != list) continue;  // re-queued elsewhere (stopped child's parent)
    if (ready(*s, point)) Resume(*s);
    else waiting_[list].push_back(s);
  }
  batch.clear();
  if (outer) {
    running_ = false;
    compact();
  }
}

void TaskScheduler::compact() {
  if (finishedSinceCompact_ == 0) return;
  finishedSinceCompact_ = 0;
  for (auto& list : waiting_) std::erase_if(list, [](TaskState* s) { return s->done; });
  std::erase_if(tasks_, [](const std::shared_ptr<TaskState>& s) { return s->done; });
}

void TaskScheduler::RunUpdatePoint() { runPoint(WaitKind::NextFrame); }
void TaskScheduler::RunEndOfFramePoint() { runPoint(WaitKind::EndOfFrame); }
void TaskScheduler::RunFixedPoint() { runPoint(WaitKind::FixedStep); }

std::size_t TaskScheduler::activeCount() const {
  return std::count_if(tasks_.begin(), tasks_.end(), [](auto& s) { return !s->done; });
}

}  // namespace engine
