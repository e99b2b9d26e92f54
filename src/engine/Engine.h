// The runtime's frame loop and the owner of everything a frame touches: the clock, the scenes and
// their objects, the frame tasks and the application state. One Engine is current at a time; scene
// objects created without an explicit scene go into its active scene.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/input/InputState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"

namespace engine {

class AudioSystem;
class Component;
class SceneObject;
class TransferThread;
class TweenManager;

// Points of a frame where other runtime systems (input, tweens, rendering, physics) plug in.
// FixedStep runs once per fixed step, after the components' fixed-step hooks and tasks.
enum class FramePhase { Input, AfterUpdate, Render, EndOfFrame, FixedStep };

class Engine {
 public:
  // The engine takes the clock; null means the steady wall clock.
  explicit Engine(std::unique_ptr<Clock> clock = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  static Engine& Require();  // Current(), or a clear error when no engine runs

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
  // Started on first use. Requests hold it weakly: one outliving the engine finds it gone.
  const std::shared_ptr<TransferThread>& transfers();
  // Started on first use: on a manual clock the stepped output (rendered with the frames), else the
  // null output until the player opens its own.
  AudioSystem& audio();
  AudioSystem* audioIfStarted() const { return audio_.get(); }
  SceneManager& scenes() { return scenes_; }
  // Made on first use; runs in the after-update phase.
  TweenManager& tweens();
  Application& application() { return application_; }
  // Sampled at the start of the input phase.
  InputState& input() { return input_; }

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

 private:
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
  InputState input_;
  TaskScheduler tasks_;
  SceneManager scenes_;
  std::shared_ptr<TransferThread> transfers_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<AudioSystem> audio_;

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
  Engine* previous_ = nullptr;
};

}  // namespace engine
