// An event whose listeners can be stored in templates and scenes: each persistent listener names a
// target (a component, or a scene object), a method and an optional fixed string argument. Invoking
// calls the target's registered method of that name, or else its named message of that name, so a
// button can call a script component's `CallLuaFun` without the runtime knowing Lua. Code adds
// run-time listeners beside them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Value.h"
#include "engine/reflect/Convert.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

namespace engine {

struct PersistentListener {
  Handle<Object> target;
  std::string method;
  std::string argument;
  bool hasArgument = false;
};

class SceneEvent {
 public:
  std::vector<PersistentListener> persistent;

  int AddListener(std::function<void(const Value&)> listener) {
    return runtime_.Subscribe(std::move(listener));
  }
  void RemoveListener(int token) { runtime_.Unsubscribe(token); }
  void RemoveAllListeners() { runtime_.Clear(); }
  std::size_t listenerCount() const { return runtime_.size(); }

  // Persistent listeners first, in order: each gets its fixed argument when it has one, else
  // `argument`; then the run-time listeners get `argument`. A listener whose target is gone, or
  // that names nothing the target has, logs a warning and the others still run. A call made while
  // the event runs (a button whose listener presses it again, two buttons pressing each other) is
  // refused with an error instead of recursing until the stack overflows.
  void Invoke(const Value& argument = {}) const;

 private:
  Event<const Value&> runtime_;
  // Shared, like the run-time listeners, so a listener that destroys the event's owner does not
  // leave the running call writing into freed memory.
  std::shared_ptr<bool> running_ = std::make_shared<bool>(false);
};

// Templates write persistent listeners as a list of
// {"target": {"ref": ..., "component": ...}, "method": "CallLuaFun", "argument": "OnPlay"}.
template <>
struct Converter<SceneEvent> {
  static TypeDesc type();
  static Value to(const SceneEvent& e);
  static SceneEvent from(const Value& v);
};

}  // namespace engine
