/*
 * Runs the engine frame by frame: Tick advances time, then serves posted work, fixed steps, input,
 * starts, component hooks, tasks and drawing, and last frees what was marked for destruction.
 * Components join the hook lists in RegisterComponent; UnregisterComponent leaves a null in their
 * place and compactComponents closes the gaps after the hooks, so indices hold while a list is
 * walked. RequestDestroy marks and queues an object, and flushDestroyed hands it to DestroyNow.
 * Tick makes its engine the current one and puts the former back, so engines can nest.
 */
#include "engine/scene/Runtime.h"
#include "engine/scene/PackageResources.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/UnhandledException.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

Runtime* g_current = nullptr;

// `method` names the hook as a frame of the exception's stack trace.
template <class F>
void guarded(Component* c, const char* hook, const char* method, F&& f) {
  // An exception derived from std::exception goes to UnhandledException with the hook, type and
  // object named; other thrown types pass through.
  try {
    f();
  } catch (const std::exception& e) {
    UnhandledException::RaiseCurrent(fmt::format("{}.{}", c->typeName(), method),
                                     fmt::format("{} of {} on '{}' failed: {}", hook, c->typeName(),
                                                 c->sceneObject() ? c->sceneObject()->name() : "", e.what()));
  }
}

}  // namespace

// Hooks are protected members of Component; the runtime is its friend and calls them through these.
struct ComponentHooks {
  static void start(Component* c) {
    guarded(c, "start", "onStart", [&] { c->onStart(); });
  }
  static void update(Component* c) {
    guarded(c, "per-frame hook", "onUpdate", [&] { c->onUpdate(); });
  }
  static void late(Component* c) {
    guarded(c, "late hook", "onLateUpdate", [&] { c->onLateUpdate(); });
  }
  static void fixed(Component* c) {
    guarded(c, "fixed-step hook", "onFixedUpdate", [&] { c->onFixedUpdate(); });
  }
  static void focus(Component* c, bool f) {
    guarded(c, "focus hook", "onFocus", [&] { c->onFocus(f); });
  }
  static void pause(Component* c, bool p) {
    guarded(c, "pause hook", "onPause", [&] { c->onPause(p); });
  }
  static bool wantsFrameHooks(Component* c) { return c->wantsFrameHooks(); }
};

Runtime::Runtime(std::unique_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<SteadyClock>()), tasks_(time_, *clock_) {
  // Engines form a stack: the destructor puts previous_ back, so they must end in reverse order of
  // creation.
  previous_ = g_current;
  g_current = this;
  startReal_ = lastReal_ = clock_->Now();
}

Runtime::~Runtime() {
  // Scenes go before services and before g_current changes, because destroy hooks still reach
  // both, for instance to stop tasks or leave an EnabledSet.
  shutdownScenes();
  destroyServices();
  application_.preferences().Save();
  g_current = previous_;
}

void Runtime::shutdownScenes() {
  tasks_.StopAll();
  scenes_.DestroyAll();
  flushDestroyed();
}

const Runtime::ServiceSlot* Runtime::findSlot(std::type_index type) const {
  for (const ServiceSlot& slot : services_)
    if (slot.type == type) return &slot;
  return nullptr;
}

void Runtime::destroyServices() {
  // Services are released last to first. Each leaves the list before its object is let go, so
  // findSlot does not return one whose destructor is running.
  while (!services_.empty()) {
    std::shared_ptr<void> doomed = std::move(services_.back().object);
    services_.pop_back();
  }
}

Runtime* Runtime::Current() { return g_current; }

Runtime& Runtime::Require() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

void Runtime::RegisterComponent(Component* c) {
  if (!ComponentHooks::wantsFrameHooks(c)) return;
  // The All bit is added whatever the mask, so focus and pause reach components without per-frame
  // hooks. A mask of 1 (Update) becomes 9, which joins lists 0 and 3.
  unsigned lists = c->hookMask_ | BitOf(HookList::All);
  for (std::size_t list = 0; list < kHookListCount; ++list) {
    if (!(lists & (1u << list))) continue;
    c->frameSlot_[list] = hookLists_[list].size();
    hookLists_[list].push_back(c);
  }
  // Queued by id, since the component may be destroyed before its start comes.
  pendingStart_.push_back(c->id());
}

void Runtime::UnregisterComponent(Component* c) {
  for (std::size_t list = 0; list < kHookListCount; ++list) {
    std::size_t slot = c->frameSlot_[list];
    // The slot of a list never joined is -1, the largest size_t, and fails the size test. Slots
    // are reset to that below, which makes a second call harmless; DestroyNow makes one.
    if (slot < hookLists_[list].size() && hookLists_[list][slot] == c) {
      hookLists_[list][slot] = nullptr;
      ++freedSlots_[list];
    }
    c->frameSlot_[list] = static_cast<std::size_t>(-1);
  }
}

void Runtime::Tick() {
  Runtime* outer = g_current;
  g_current = this;
  double now = clock_->Now();
  double real = std::max(0.0, now - lastReal_);
  lastReal_ = now;
  // Limits the game time of one frame after a stall. With a maximum of 0.1, a 2 second pause moves
  // unscaledTime by 0.1, while realtimeSinceStartup takes the full 2.
  double unscaled = std::min(real, time_.maximumDeltaTime);
  time_.frameCount += 1;
  time_.unscaledDeltaTime = unscaled;
  time_.deltaTime = unscaled * time_.timeScale;
  time_.unscaledTime += unscaled;
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup = now - startReal_;

  runPosted();
  runFixedSteps();
  sampleInput();
  runFrameHooks(FramePhase::Input);
  runStarts();
  runHooks(HookList::Update, &ComponentHooks::update);
  tasks_.RunUpdatePoint();
  runFrameHooks(FramePhase::AfterUpdate);
  runHooks(HookList::Late, &ComponentHooks::late);
  runFrameHooks(FramePhase::Render);
  // Cameras draw after the render hooks, so what the hooks set up is in this frame's picture.
  renderCameras();
  runFrameHooks(FramePhase::AfterRender);
  tasks_.RunEndOfFramePoint();
  runFrameHooks(FramePhase::EndOfFrame);
  // What arrived while the frame drew (a transfer's end) lets its task go on in this frame.
  runPosted();
  tasks_.RunSettledConditions();
  flushDestroyed();
  scenes_.ProcessPendingLoads();
  // Frees what was marked while the loads were processed, so that its list entries are gone before
  // the lists are compacted.
  flushDestroyed();
  compactComponents();
  g_current = outer;
}

void Runtime::Step(double seconds) {
  // Without a manual clock `seconds` has no effect, and the tick measures whatever time has
  // passed.
  if (ManualClock* manual = manualClock()) manual->Advance(seconds);
  Tick();
}

void Runtime::Steps(int frames, double seconds) {
  for (int i = 0; i < frames; ++i) Step(seconds);
}

std::int64_t Runtime::Run(const RunOptions& options, const std::atomic<bool>* stop) {
  using namespace std::chrono;
  std::int64_t frames = 0;
  SteadyClock wall;
  const double start = wall.Now();
  double next = start;
  while (!quitRequested_ && !(stop && stop->load())) {
    // A negative limit means none; a limit of 0 ends the run before the first tick.
    if (options.maxFrames >= 0 && frames >= options.maxFrames) break;
    if (options.maxSeconds >= 0 && wall.Now() - start >= options.maxSeconds) break;
    Tick();
    ++frames;
    int fps = application_.targetFrameRate > 0 ? application_.targetFrameRate : 60;
    // Counts from the last deadline, not from now, so the tick's own length is part of the period:
    // at 50 frames per second a 5 ms tick leaves 15 ms to wait.
    next += 1.0 / fps;
    // The time left until the next frame serves posted work (transfer deliveries) as it arrives, so
    // a download is not limited to one hand-over per frame, and a task waiting for what arrived goes
    // on at once rather than a frame later.
    if (next > wall.Now())
      runPostedUntil(next);
    else
      next = wall.Now();  // behind: do not try to catch up with a burst of frames
  }
  return frames;
}

void Runtime::Post(std::function<void()> fn) {
  {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(fn));
  }
  postedSignal_.notify_one();
}

void Runtime::runPostedUntil(double deadline) {
  using namespace std::chrono;
  const auto until =
      steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(deadline)));
  for (;;) {
    {
      std::unique_lock lock(postedMutex_);
      // False only when the deadline has passed with the queue empty; work already queued is run
      // even then.
      if (!postedSignal_.wait_until(lock, until, [this] { return !posted_.empty(); })) return;
    }
    Runtime* outer = g_current;
    g_current = this;
    runPosted();
    tasks_.RunSettledConditions();
    flushDestroyed();
    g_current = outer;
  }
}

void Runtime::runPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postedMutex_);
    // Taken out under the lock but run without it, so the work may itself call Post. What it posts
    // waits for the next runPosted.
    work.swap(posted_);
  }
  for (auto& fn : work) {
    try {
      fn();
    } catch (const std::exception& e) {
      UnhandledException::RaiseCurrent("engine.Engine.Post",
                                       fmt::format("posted main-thread work failed: {}", e.what()));
    }
  }
}

int Runtime::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  int token = nextHookToken_++;
  frameHooks_.push_back({token, phase, std::move(hook)});
  return token;
}

void Runtime::RemoveFrameHook(int token) {
  // Only emptied here, because erasing would shift the entries under a running runFrameHooks,
  // which removes them after its loop.
  for (auto& h : frameHooks_)
    if (h.token == token) h.hook = nullptr;
}

void Runtime::runFrameHooks(FramePhase phase) {
  for (std::size_t i = 0; i < frameHooks_.size(); ++i) {
    if (frameHooks_[i].phase != phase || !frameHooks_[i].hook) continue;
    // A copy, because the hook may add others and so move the vector's storage, or remove itself
    // while it runs.
    auto hook = frameHooks_[i].hook;
    try {
      hook();
    } catch (const std::exception& e) {
      UnhandledException::RaiseCurrent("engine.Engine.FrameHook",
                                       fmt::format("frame hook failed: {}", e.what()));
    }
  }
  std::erase_if(frameHooks_, [](const FrameHook& h) { return !h.hook; });
}

void Runtime::runFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  // The remainder carries over: a delta of 0.05 with steps of 0.02 runs two steps and keeps 0.01.
  // The small tolerance stops rounding from delaying a step that is due. fixedDeltaTime must be
  // above zero or the loop would not end.
  while (fixedAccumulator_ >= time_.fixedDeltaTime - 1e-9) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    runHooks(HookList::Fixed, &ComponentHooks::fixed);
    tasks_.RunFixedPoint();
    runFrameHooks(FramePhase::FixedStep);
    time_.inFixedStep = false;
  }
}

void Runtime::runStarts() {
  if (pendingStart_.empty()) return;
  std::vector<ObjectId> batch;
  // Components registered by an onStart land in the emptied queue and start next frame.
  batch.swap(pendingStart_);
  for (ObjectId id : batch) {
    auto* c = static_cast<Component*>(Object::Resolve(id));
    if (!c || c->started_) continue;
    if (c->isActiveAndEnabled()) {
      // Set before the hook, so an onStart that throws is not tried again.
      c->started_ = true;
      ComponentHooks::start(c);
    } else if (!c->destroyRequested_) {
      // Not enabled yet, so it is tried again next frame.
      pendingStart_.push_back(id);
    }
  }
}

void Runtime::runHooks(HookList list, void (*call)(Component*)) {
  auto& components = hookLists_[IndexOf(list)];
  // The count is taken once, so components registered during the pass are left for a later one.
  // Access is by index because such an addition may move the storage.
  const std::size_t count = components.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components[i];
    if (c && c->started_ && c->hookEnabled_ && !c->destroyRequested_) call(c);
  }
}

void Runtime::compactComponents() {
  for (std::size_t list = 0; list < kHookListCount; ++list) {
    if (freedSlots_[list] == 0) continue;
    auto& components = hookLists_[list];
    std::size_t out = 0;
    for (Component* c : components) {
      if (!c) continue;
      // Keeps the order and each component's stored index in step: A, null, B becomes A, B, and
      // B's slot goes from 2 to 1.
      c->frameSlot_[list] = out;
      components[out++] = c;
    }
    components.resize(out);
    freedSlots_[list] = 0;
  }
}

void Runtime::SetFocus(bool hasFocus) {
  application_.hasFocus_ = hasFocus;
  if (!hasFocus) cancelInput();
  auto& all = hookLists_[IndexOf(HookList::All)];
  // Unlike the per-frame hooks, this needs no earlier onStart, and it also reaches enabled
  // components that are registered during the loop.
  for (std::size_t i = 0; i < all.size(); ++i)
    if (Component* c = all[i]; c && c->hookEnabled_) ComponentHooks::focus(c, hasFocus);
  application_.focusDelivered.Raise(hasFocus);
  application_.focusChanged.Raise(hasFocus);
}

void Runtime::SetPause(bool paused) {
  application_.isPaused_ = paused;
  auto& all = hookLists_[IndexOf(HookList::All)];
  for (std::size_t i = 0; i < all.size(); ++i)
    if (Component* c = all[i]; c && c->hookEnabled_) ComponentHooks::pause(c, paused);
  application_.pauseDelivered.Raise(paused);
  application_.pauseChanged.Raise(paused);
}

void Runtime::ResumeAwake(const std::vector<SceneObject*>& created) {
  if (awakeSuspension_ > 0) --awakeSuspension_;
  // Suspensions nest: with two in force, the first call lowers the count to 1 and wakes nothing.
  if (awakeSuspension_ > 0) return;
  for (SceneObject* o : created) {
    Handle<SceneObject> h(o);
    for (std::size_t i = 0; h && i < o->components_.size(); ++i) o->components_[i]->refreshEnabledState();
  }
}

void Runtime::RequestDestroy(Object* object) {
  // A repeated request is ignored, so an object is queued once.
  if (!object || object->destroyRequested_) return;
  object->destroyRequested_ = true;
  pendingDestroy_.push_back(object->id());
}

void Runtime::flushDestroyed() {
  // Destroy hooks may destroy more objects; the loop picks them up in the same pass.
  for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
    Object* object = Object::Resolve(pendingDestroy_[i]);
    // Already freed, for instance together with its parent.
    if (!object) continue;
    if (auto* so = dynamic_cast<SceneObject*>(object))
      DestroyNow(so);
    else if (auto* c = dynamic_cast<Component*>(object))
      DestroyNow(c);
  }
  pendingDestroy_.clear();
}

void Runtime::DestroyNow(Component* c) {
  SceneObject* owner = c->sceneObject();
  c->destroyRequested_ = true;
  c->runDestroy();
  if (!owner) return;
  auto& list = owner->components_;
  // Looked up after runDestroy, since the hooks may have changed the list.
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it != list.end()) {
    std::unique_ptr<Component> doomed = std::move(*it);
    list.erase(it);
  }
}

void Runtime::DestroyNow(SceneObject* object) {
  Handle<SceneObject> handle(object);
  object->destroyRequested_ = true;
  // Disable and destroy hooks first, parents before children, while the tree is still whole.
  std::vector<SceneObject*> order;
  std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
    order.push_back(o);
    for (Transform* child : o->transform()->children()) collect(child->sceneObject());
  };
  collect(object);
  // Handles, because a destroy hook may free other objects of the subtree before their turn.
  std::vector<Handle<SceneObject>> handles(order.begin(), order.end());
  for (auto& h : handles) {
    SceneObject* o = h.get();
    if (!o) continue;
    o->destroyRequested_ = true;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      // The transform is left alone here, as later hooks and the unlinking below still need the
      // tree.
      if (c == o->transform_) continue;
      c->destroyRequested_ = true;
      c->runDestroy();
    }
  }
  // A hook may have destroyed this object through a nested call; then nothing is left to free.
  if (!handle) return;
  // Unlink the subtree from its parent or scene, then free it leaves first.
  if (object->transform()->parent())
    object->transform()->detachFromParent();
  else
    scenes_.RemoveRoot(object);
  // The reverse of parents first: A, B, C collected down a chain are freed as C, B, A.
  for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
    SceneObject* o = it->get();
    if (!o) continue;
    // The children collected above are freed by now, so the pointers to them are dropped before
    // the transform goes.
    o->transform_->children_.clear();
    // Catches components that a hook added after the loop above had passed this object; otherwise
    // the lists would keep pointers to freed memory.
    for (auto& c : o->components_)
      if (c.get() != o->transform_) UnregisterComponent(c.get());
    o->components_.clear();
    delete o;
  }
}

std::filesystem::path PackageResourcesFolder() {
  Runtime* runtime = Runtime::Current();
  if (!runtime) return {};
  const std::string& package = runtime->application().paths().packageFolder();
  // Tested first, since an empty folder joined with the name would give a path relative to the
  // working directory.
  return package.empty() ? std::filesystem::path() : std::filesystem::path(package) / "Resources";
}

}  // namespace engine
