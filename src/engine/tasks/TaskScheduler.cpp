#include "engine/tasks/TaskScheduler.h"

#include <algorithm>

#include "engine/core/Clock.h"

namespace engine {
namespace {

constexpr std::size_t indexOf(FramePoint point) { return static_cast<std::size_t>(point); }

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

TaskState* TaskScheduler::registerTask(FrameTaskBase task, TaskOwner* owner) {
  TaskState* state = task.release();
  if (!state) return nullptr;
  state->owner = owner;
  state->scheduler = this;
  state->frameCount = &time_.frameCount;
  if (owner) ++owner->runningTasks;
  state->id = slots_->table.Add(state);
  tasks_.push_back(state);
  return state;
}

TaskHandle TaskScheduler::Start(FrameTaskBase task, TaskOwner* owner) {
  TaskState* state = registerTask(std::move(task), owner);
  if (!state) return {};
  TaskHandle handle(slots_, state->id);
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
  if (state.owner) --state.owner->runningTasks;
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

void TaskScheduler::StopOwnedBy(const TaskOwner* owner) {
  if (owner && owner->runningTasks == 0) return;
  for (std::size_t i = 0; i < tasks_.size(); ++i)
    if (tasks_[i]->owner == owner && !tasks_[i]->done) Stop(*tasks_[i]);
}

void TaskScheduler::StopAll() {
  for (std::size_t i = 0; i < tasks_.size(); ++i)
    if (!tasks_[i]->done) Stop(*tasks_[i]);
  reclaim();
}

bool TaskScheduler::readySlow(const TaskState& s) const {
  switch (s.wait.kind) {
    case WaitKind::NextFrame:
      return time_.frameCount > s.wait.afterFrame;
    case WaitKind::Seconds:
      return time_.time >= s.wait.until;
    case WaitKind::RealSeconds:
      return clock_.Now() >= s.wait.until;
    case WaitKind::Condition:
      return (*s.wait.condition)();
    default:
      return true;  // end-of-frame and fixed-step waits are ready at their point
  }
}

void TaskScheduler::enqueue(TaskState& s) {
  if (std::optional<FramePoint> point = FramePointOf(s.wait.kind)) waiting_[indexOf(*point)].push_back(&s);
}

bool TaskScheduler::resumeAt(TaskState& s, FramePoint point) {
  if (s.wait.kind == WaitKind::Condition) s.wait.condition.reset();
  s.wait.kind = WaitKind::None;
  s.handle.resume();
  if (s.done) return false;
  if (s.handle.done()) {
    finish(s);
    return false;
  }
  std::optional<FramePoint> next = FramePointOf(s.wait.kind);
  if (next == point) return true;
  if (next) waiting_[indexOf(*next)].push_back(&s);
  return false;
}

void TaskScheduler::runPoint(FramePoint point) {
  ++depth_;
  // The list is compacted in place: a task that waits at this point again keeps its entry, so the
  // common frame (every task waits one more frame) moves nothing. Tasks queued while the point
  // runs land past `count` and wait for the next time.
  std::vector<TaskState*>& list = waiting_[indexOf(point)];
  const std::size_t count = list.size();
  const std::int64_t frame = time_.frameCount;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    TaskState* s = list[i];
    if (s->done) continue;
    const WaitKind kind = s->wait.kind;
    bool stays;
    if (kind == WaitKind::NextFrame && point == FramePoint::Update)  // the common case: one comparison
      stays = frame <= s->wait.afterFrame || resumeAt(*s, point);
    else if (FramePointOf(kind) != point)
      stays = false;  // it waits elsewhere now
    else
      stays = !readySlow(*s) || resumeAt(*s, point);
    if (stays) list[kept++] = s;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept),
             list.begin() + static_cast<std::ptrdiff_t>(count));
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
    slots_->table.Remove(s->id);
    // Destroying the frame runs the task's local destructors, which may stop other tasks.
    s->handle.destroy();
  }
}

void TaskScheduler::RunSettledConditions() {
  ++depth_;
  std::vector<TaskState*>& list = waiting_[indexOf(FramePoint::Update)];
  const std::size_t count = list.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    TaskState* s = list[i];
    if (s->done) continue;
    bool stays;
    if (s->wait.kind != WaitKind::Condition)
      stays = FramePointOf(s->wait.kind) == FramePoint::Update;
    else
      stays = !(*s->wait.condition)() || resumeAt(*s, FramePoint::Update);
    if (stays) list[kept++] = s;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept),
             list.begin() + static_cast<std::ptrdiff_t>(count));
  --depth_;
  reclaim();
}

void TaskScheduler::RunUpdatePoint() { runPoint(FramePoint::Update); }
void TaskScheduler::RunEndOfFramePoint() { runPoint(FramePoint::EndOfFrame); }
void TaskScheduler::RunFixedPoint() { runPoint(FramePoint::FixedStep); }

std::size_t TaskScheduler::activeCount() const {
  return static_cast<std::size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](TaskState* s) { return !s->done; }));
}

}  // namespace engine
