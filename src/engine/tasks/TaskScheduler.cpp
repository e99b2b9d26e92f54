#include "engine/tasks/TaskScheduler.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/scene/Component.h"

namespace engine {
namespace {

// Which frame point may resume a task waiting this way; -1 for none (it waits on another task).
constexpr int pointListOf(WaitKind kind) {
  switch (kind) {
    case WaitKind::NextFrame:
    case WaitKind::Seconds:
    case WaitKind::RealSeconds:
    case WaitKind::Condition:
      return 0;
    case WaitKind::EndOfFrame:
      return 1;
    case WaitKind::FixedStep:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

TaskScheduler::TaskScheduler(const Time& time, const Clock& clock)
    : time_(time), clock_(clock), slots_(std::make_shared<TaskSlots>()) {
  slots_->scheduler = this;
}

TaskScheduler::~TaskScheduler() {
  StopAll();
  depth_ = 0;
  reclaim();
  slots_->scheduler = nullptr;
}

double TaskScheduler::realNow() const { return clock_.Now(); }

TaskState* TaskScheduler::registerTask(FrameTaskBase task, Component* owner) {
  TaskState* state = task.release();
  if (!state) return nullptr;
  state->owner = owner;
  state->scheduler = this;
  state->frameCount = &time_.frameCount;
  if (owner) ++owner->runningTasks_;
  std::uint32_t slot;
  if (!slots_->free.empty()) {
    slot = slots_->free.back();
    slots_->free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_->slots.size());
    slots_->slots.emplace_back();
  }
  slots_->slots[slot].state = state;
  state->slot = slot;
  state->generation = slots_->slots[slot].generation;
  tasks_.push_back(state);
  return state;
}

TaskHandle TaskScheduler::Start(FrameTaskBase task, Component* owner) {
  TaskState* state = registerTask(std::move(task), owner);
  if (!state) return {};
  TaskHandle handle(slots_, state->slot, state->generation);
  // A task started outside a frame point (or from a frame's destructor) still runs with frames
  // alive: nothing it stops is reclaimed until the next frame point.
  ++depth_;
  Resume(*state);
  --depth_;
  return handle;
}

TaskState* TaskScheduler::Adopt(FrameTaskBase child, TaskState& parent) {
  TaskState* state = registerTask(std::move(child), parent.owner);
  if (!state) return nullptr;
  // The parent is mid-suspension: it must not be resumed by the child finishing right away.
  Resume(*state);
  if (state->done) return nullptr;
  if (!parent.done) {
    state->parent = &parent;
    parent.wait.kind = WaitKind::Task;
    parent.wait.child = state;
  }
  return state;
}

void TaskScheduler::Resume(TaskState& state) {
  if (state.done || !state.handle) return;
  if (state.wait.kind == WaitKind::Condition) state.wait.condition.reset();
  state.wait.child = nullptr;
  state.wait.kind = WaitKind::None;
  state.handle.resume();
  if (state.done) return;  // stopped from inside itself; reclaimed once it has suspended
  if (state.handle.done())
    finish(state);
  else
    enqueue(state);
}

void TaskScheduler::markDone(TaskState& state) {
  state.done = true;
  ++finishedSinceReclaim_;
  if (state.owner) --state.owner->runningTasks_;
}

void TaskScheduler::finish(TaskState& state) {
  markDone(state);
  TaskState* parent = state.parent;
  state.parent = nullptr;
  if (parent && !parent->done && parent->wait.kind == WaitKind::Task && parent->wait.child == &state)
    Resume(*parent);
}

void TaskScheduler::Stop(TaskState& state) {
  if (state.done) return;
  markDone(state);
  state.stopped = true;
  if (state.wait.kind == WaitKind::Task && state.wait.child) {
    TaskState* child = state.wait.child;
    child->parent = nullptr;
    Stop(*child);
  }
  // A stopped child lets its parent go on at the next frame instead of hanging forever.
  if (TaskState* parent = state.parent;
      parent && !parent->done && parent->wait.kind == WaitKind::Task && parent->wait.child == &state) {
    parent->wait.kind = WaitKind::NextFrame;
    parent->wait.child = nullptr;
    parent->wait.afterFrame = time_.frameCount;
    enqueue(*parent);
  }
  state.parent = nullptr;
}

void TaskScheduler::StopOwnedBy(const Component* owner) {
  if (owner && owner->runningTasks_ == 0) return;
  for (std::size_t i = 0; i < tasks_.size(); ++i)
    if (tasks_[i]->owner == owner && !tasks_[i]->done) Stop(*tasks_[i]);
}

void TaskScheduler::StopAll() {
  for (std::size_t i = 0; i < tasks_.size(); ++i)
    if (!tasks_[i]->done) Stop(*tasks_[i]);
  reclaim();
}

bool TaskScheduler::ready(const TaskState& s, WaitKind point) const {
  switch (s.wait.kind) {
    case WaitKind::NextFrame:
      return point == WaitKind::NextFrame && time_.frameCount > s.wait.afterFrame;
    case WaitKind::Seconds:
      return point == WaitKind::NextFrame && time_.time >= s.wait.until;
    case WaitKind::RealSeconds:
      return point == WaitKind::NextFrame && clock_.Now() >= s.wait.until;
    case WaitKind::Condition:
      return point == WaitKind::NextFrame && (*s.wait.condition)();
    case WaitKind::EndOfFrame:
      return point == WaitKind::EndOfFrame;
    case WaitKind::FixedStep:
      return point == WaitKind::FixedStep;
    default:
      return false;
  }
}

int TaskScheduler::listOf(WaitKind kind) const { return pointListOf(kind); }

void TaskScheduler::enqueue(TaskState& s) {
  int list = pointListOf(s.wait.kind);
  if (list >= 0) waiting_[list].push_back(&s);
}

void TaskScheduler::runPoint(WaitKind point) {
  ++depth_;
  int list = listOf(point);
  // Tasks that wait again are queued anew while this batch runs.
  std::vector<TaskState*>& batch = batch_[list];
  batch.swap(waiting_[list]);
  waiting_[list].reserve(batch.size());
  for (TaskState* s : batch) {
    if (s->done || pointListOf(s->wait.kind) != list) continue;
    if (ready(*s, point))
      Resume(*s);
    else
      waiting_[list].push_back(s);
  }
  batch.clear();
  --depth_;
  reclaim();
}

void TaskScheduler::reclaim() {
  if (depth_ > 0 || finishedSinceReclaim_ == 0) return;
  finishedSinceReclaim_ = 0;
  for (auto& list : waiting_) std::erase_if(list, [](TaskState* s) { return s->done; });
  std::vector<TaskState*> finished;
  std::erase_if(tasks_, [&](TaskState* s) {
    if (!s->done) return false;
    finished.push_back(s);
    return true;
  });
  for (TaskState* s : finished) {
    auto& slot = slots_->slots[s->slot];
    slot.state = nullptr;
    ++slot.generation;
    slots_->free.push_back(s->slot);
    // Destroying the frame runs the task's local destructors, which may stop other tasks.
    s->handle.destroy();
  }
}

void TaskScheduler::RunUpdatePoint() { runPoint(WaitKind::NextFrame); }
void TaskScheduler::RunEndOfFramePoint() { runPoint(WaitKind::EndOfFrame); }
void TaskScheduler::RunFixedPoint() { runPoint(WaitKind::FixedStep); }

std::size_t TaskScheduler::activeCount() const {
  return static_cast<std::size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](TaskState* s) { return !s->done; }));
}

}  // namespace engine
