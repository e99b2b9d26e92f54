// The runtime's frame loop and the owner of everything a frame touches: the clock, the scenes and
// their objects, the frame tasks and the application state. One runtime is current at a time; scene
// objects created without an explicit scene go into its active scene. The Engine on top of it adds
// the systems of the layers above the scene; those systems are the runtime's services, so a layer
// below the Engine finds its own system without naming the Engine.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"

namespace engine {

class Component;
class SceneObject;

// Points of a frame where other runtime systems (input, tweens, rendering, physics) plug in.
// FixedStep runs once per fixed step, after the components' fixed-step hooks and tasks.
// AfterRender runs once the cameras have drawn (screen overlays), before end-of-frame tasks.
enum class FramePhase { Input, AfterUpdate, Render, EndOfFrame, FixedStep, AfterRender };

class Runtime {
 public:
  virtual ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* Current();
  static Runtime& Require();  // Current(), or a clear error when no engine runs

  // One frame. The frame time is the clock's advance since the previous frame.
  void Tick();
  // For tests with a ManualClock: advance it by `seconds`, then Tick.
  void Step(double seconds = 1.0 / 60);
  void Steps(int frames, double seconds = 1.0 / 60);

  struct RunOptions {
    std::int64_t maxFrames = -1;  // -1: no limit
    double maxSeconds = -1;       // real seconds; -1: no limit
  };
  // Paces frames to the wall clock at Application::targetFrameRate until a budget is used up,
  // Quit() is called or `stop` becomes true. Returns the number of frames run.
  std::int64_t Run(const RunOptions& options, const std::atomic<bool>* stop = nullptr);
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Runs `fn` on the main thread at the start of the next frame, or earlier while the paced runner
  // waits between frames; callable from any thread.
  void Post(std::function<void()> fn);
  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int token);

  Time& time() { return time_; }
  const Clock& clock() const { return *clock_; }
  ManualClock* manualClock() { return dynamic_cast<ManualClock*>(clock_.get()); }
  TaskScheduler& tasks() { return tasks_; }
  SceneManager& scenes() { return scenes_; }
  Application& application() { return application_; }

  // The runtime's one T, made on first use as T(runtime) (or T()) and destroyed when the engine
  // shuts down, in reverse order of making unless the engine destroys it earlier.
  template <class T>
  T& Service();
  template <class T>
  T* FindService() const;  // null until made
  // For holders that must see the service go (they keep it weakly).
  template <class T>
  std::shared_ptr<T> SharedService();

  // Application state changes reach every active component's focus and pause hooks.
  void SetFocus(bool hasFocus);
  void SetPause(bool paused);

  // Used by SceneObject and Component.
  void RegisterComponent(Component* component);
  void UnregisterComponent(Component* component);
  void RequestDestroy(Object* object);
  void DestroyNow(SceneObject* object);
  void DestroyNow(Component* component);
  // While awake is suspended, new components wait for their creation hook (the template loader
  // sets fields first). Resuming runs the waiting hooks in creation order.
  bool awakeSuspended() const { return awakeSuspension_ > 0; }
  void SuspendAwake() { ++awakeSuspension_; }
  void ResumeAwake(const std::vector<SceneObject*>& created);
  std::size_t componentCount() const {
    return hookLists_[IndexOf(HookList::All)].size() - freedSlots_[IndexOf(HookList::All)];
  }

 protected:
  // The clock is the runtime's; null means the steady wall clock.
  explicit Runtime(std::unique_ptr<Clock> clock);
  // The frame's points that belong to layers above the scene.
  virtual void sampleInput() {}
  virtual void cancelInput() {}
  virtual void renderCameras() {}
  // Stops the tasks and destroys every object, the kept ones included.
  void shutdownScenes();
  template <class T>
  void DestroyService();

 private:
  struct ServiceSlot {
    std::type_index type;
    std::shared_ptr<void> object;
  };
  const ServiceSlot* findSlot(std::type_index type) const;
  void destroyServices();
  void runFixedSteps();
  void runStarts();
  void runHooks(HookList list, void (*call)(Component*));
  void runFrameHooks(FramePhase phase);
  void runPosted();
  // Runs posted work as it arrives until the wall clock reaches `deadline` (steady seconds).
  void runPostedUntil(double deadline);
  void flushDestroyed();
  void compactComponents();

  std::unique_ptr<Clock> clock_;
  Time time_;
  double startReal_ = 0;
  double lastReal_ = 0;
  double fixedAccumulator_ = 0;
  Application application_;
  TaskScheduler tasks_;
  SceneManager scenes_;
  std::vector<ServiceSlot> services_;  // in order of making

  // By HookList. Null slots are compacted at the end of the frame.
  std::vector<Component*> hookLists_[kHookListCount];
  std::size_t freedSlots_[kHookListCount] = {0, 0, 0, 0};
  std::vector<ObjectId> pendingStart_;  // by id: a component may be destroyed before it starts
  std::vector<ObjectId> pendingDestroy_;

  struct FrameHook {
    int token;
    FramePhase phase;
    std::function<void()> hook;
  };
  std::vector<FrameHook> frameHooks_;
  int nextHookToken_ = 1;

  std::mutex postedMutex_;
  std::condition_variable postedSignal_;
  std::vector<std::function<void()>> posted_;
  bool quitRequested_ = false;
  int awakeSuspension_ = 0;
  Runtime* previous_ = nullptr;
};

template <class T>
T* Runtime::FindService() const {
  const ServiceSlot* slot = findSlot(typeid(T));
  return slot ? static_cast<T*>(slot->object.get()) : nullptr;
}

template <class T>
T& Runtime::Service() {
  if (T* found = FindService<T>()) return *found;
  std::shared_ptr<T> made;
  if constexpr (std::is_constructible_v<T, Runtime&>)
    made = std::make_shared<T>(*this);
  else
    made = std::make_shared<T>();
  T& service = *made;
  services_.push_back({typeid(T), std::move(made)});
  return service;
}

template <class T>
std::shared_ptr<T> Runtime::SharedService() {
  Service<T>();
  return std::static_pointer_cast<T>(findSlot(typeid(T))->object);
}

template <class T>
void Runtime::DestroyService() {
  for (auto it = services_.begin(); it != services_.end(); ++it) {
    if (it->type != typeid(T)) continue;
    // Out of the list first: the service's own teardown finds it gone.
    std::shared_ptr<void> doomed = std::move(it->object);
    services_.erase(it);
    return;
  }
}

}  // namespace engine
