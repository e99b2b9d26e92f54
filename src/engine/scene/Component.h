// A behaviour attached to a scene object. The runtime owns it and calls its hooks in this order:
// created (once, when its object is first active), enabled, started (before its first per-frame
// call), per-frame, late, fixed-step, disabled, destroyed; focus and pause when the application's
// state changes.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Value.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/tasks/FrameTask.h"

namespace engine {

class SceneObject;
class Transform;
class FrameTaskBase;
class TaskHandle;

// The engine's per-frame lists of components: one per per-frame hook, and one of every registered
// component (for focus and pause).
enum class HookList : unsigned { Update, Late, Fixed, All };
constexpr std::size_t kHookListCount = 4;
constexpr std::size_t IndexOf(HookList list) { return static_cast<std::size_t>(list); }
constexpr unsigned BitOf(HookList list) { return 1u << IndexOf(list); }

class Component : public Object {
 public:
  Component();
  ~Component() override;

  SceneObject* sceneObject() const { return owner_; }
  Transform* transform() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, awake and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Frame tasks run on this component; they stop when it is destroyed or its object deactivates.
  TaskHandle StartTask(FrameTaskBase task);
  void StopTask(const TaskHandle& task);
  void StopAllTasks();

  // Named-message receivers for SceneObject::SendMessage: a handler registered by name, else the
  // component's own onMessage (script components answer with their script's functions).
  using MessageHandler = std::function<void(const Value& arg)>;
  void HandleMessage(const std::string& name, MessageHandler handler);
  bool ReceiveMessage(const std::string& name, const Value& arg);

 protected:
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onUpdate() {}
  virtual void onLateUpdate() {}
  virtual void onFixedUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onFocus(bool /*hasFocus*/) {}
  virtual void onPause(bool /*paused*/) {}
  // A named message no registered handler took; true when this component received it.
  virtual bool onMessage(const std::string& /*name*/, const Value& /*arg*/) { return false; }

  // Components that need no per-frame hooks say so, and stay off the frame lists.
  virtual bool wantsFrameHooks() const { return true; }

 public:
  // Which of the per-frame hooks a class overrides. Only those are called, so a component
  // without a per-frame hook costs nothing per frame.
  enum Hook : unsigned {
    kUpdateHook = BitOf(HookList::Update),
    kLateHook = BitOf(HookList::Late),
    kFixedHook = BitOf(HookList::Fixed),
    kAllHooks = kUpdateHook | kLateHook | kFixedHook
  };
  // Hooks are protected; a probe derived from T may name them. (Hooks overridden as private, or a
  // final class, fall back to calling every hook.)
  template <class T>
  struct HookProbe : T {
    static constexpr unsigned mask() {
      unsigned m = 0;
      if (!std::is_same_v<decltype(&HookProbe::onUpdate), void (Component::*)()>) m |= kUpdateHook;
      if (!std::is_same_v<decltype(&HookProbe::onLateUpdate), void (Component::*)()>) m |= kLateHook;
      if (!std::is_same_v<decltype(&HookProbe::onFixedUpdate), void (Component::*)()>) m |= kFixedHook;
      return m;
    }
  };
  template <class T>
  static constexpr unsigned HookMaskOf() {
    if constexpr (std::is_final_v<T>)
      return kAllHooks;
    else
      return HookProbe<T>::mask();
  }
  void setHookMask(unsigned mask) { hookMask_ = mask; }

 private:
  friend class SceneObject;
  friend class Runtime;
  friend struct ComponentHooks;

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool hookEnabled_ = false;  // onEnable ran and onDisable has not
  unsigned hookMask_ = kAllHooks;
  TaskOwner taskOwner_;
  // Index in each of the engine's hook lists, by HookList.
  std::size_t frameSlot_[kHookListCount] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                            static_cast<std::size_t>(-1), static_cast<std::size_t>(-1)};
  std::unordered_map<std::string, MessageHandler> messageHandlers_;

  void runAwake();
  void refreshEnabledState();
  void runDestroy();
};

}  // namespace engine
