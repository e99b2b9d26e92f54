/*
 * Turns three inputs, a component's own flag, its object's active state and a destroy request,
 * into paired onEnable and onDisable calls. Waking and setEnabled both end in refreshEnabledState,
 * which compares the wanted state with hookEnabled_ and calls a hook only when they differ. Frame
 * tasks start under taskOwner_, so runDestroy can stop them as a group. A named message goes to
 * its registered handler first and to onMessage otherwise.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/FrameTask.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  refreshEnabledState();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && awake_ && owner_ && owner_->activeInHierarchy() && !destroyRequested_;
}

void Component::runAwake() {
  if (awake_) return;
  // Set before onCreate, so that a setEnabled call inside that hook cannot run onCreate again.
  awake_ = true;
  onCreate();
  refreshEnabledState();
}

void Component::refreshEnabledState() {
  if (!owner_) return;
  bool want = awake_ && enabled_ && owner_->activeInHierarchy() && !destroyRequested_;
  // A disabled component is woken too once its object is active. runAwake calls this method again
  // with awake_ set, and that inner call settles onEnable, hence the return.
  if (!awake_ && owner_->activeInHierarchy() && Runtime::Current() && !Runtime::Current()->awakeSuspended()) {
    runAwake();
    return;
  }
  if (want && !hookEnabled_) {
    hookEnabled_ = true;
    onEnable();
  } else if (!want && hookEnabled_) {
    hookEnabled_ = false;
    onDisable();
  }
}

void Component::runDestroy() {
  if (hookEnabled_) {
    hookEnabled_ = false;
    onDisable();
  }
  if (Runtime* engine = Runtime::Current()) engine->tasks().StopOwnedBy(&taskOwner_);
  // A component that never woke had no onCreate, so it gets no onDestroy either.
  if (awake_) onDestroy();
  if (Runtime* engine = Runtime::Current()) engine->UnregisterComponent(this);
}

TaskHandle Component::StartTask(FrameTaskBase task) {
  if (!owner_ || !owner_->activeInHierarchy()) {
    Log::Error(fmt::format("cannot start a frame task on {}: its object is inactive", typeName()));
    return {};
  }
  return Runtime::Require().tasks().Start(std::move(task), &taskOwner_);
}

void Component::StopTask(const TaskHandle& task) { const_cast<TaskHandle&>(task).Stop(); }

void Component::StopAllTasks() {
  if (Runtime* engine = Runtime::Current()) engine->tasks().StopOwnedBy(&taskOwner_);
}

void Component::HandleMessage(const std::string& name, MessageHandler handler) {
  messageHandlers_[name] = std::move(handler);
}

bool Component::ReceiveMessage(const std::string& name, const Value& arg) {
  auto it = messageHandlers_.empty() ? messageHandlers_.end() : messageHandlers_.find(name);
  if (it == messageHandlers_.end() || !it->second) return onMessage(name, arg);
  auto handler = it->second;  // a handler may replace itself
  handler(arg);
  return true;
}

}  // namespace engine
