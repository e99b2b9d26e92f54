/*
 * Keeps the engine's running tweens and moves them on once per frame through a hook on the
 * after-update phase. Add stamps a tween with the current frame and lists it, and Update advances
 * each listed tween, then drops those that ended or were taken into a sequence. While a pass runs,
 * new tweens wait in added_, so the list being walked does not change. Killing only ends a tween;
 * its entry stays until the next Update, which is why the searches and counts skip inactive ones.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// A scene object's tweens include those of its components (its transform's above all).
bool IsTweenOf(const TweenTarget& tweenTarget, const TweenTarget& asked, const SceneObject* askedObject) {
  if (tweenTarget.matches(asked)) return true;
  if (!askedObject || !tweenTarget.object) return false;
  // A component that is gone resolves to null, and the cast passes that on, so its tween does not
  // match.
  auto* component = dynamic_cast<Component*>(Object::Resolve(tweenTarget.object));
  return component && component->sceneObject() == askedObject;
}

const SceneObject* SceneObjectOf(const TweenTarget& target) {
  return target.object ? dynamic_cast<SceneObject*>(Object::Resolve(target.object)) : nullptr;
}

}  // namespace

TweenManager::TweenManager(Runtime& engine) : engine_(engine) {
  hookToken_ = engine_.AddFrameHook(FramePhase::AfterUpdate, [this] {
    const Time& time = engine_.time();
    Update(static_cast<float>(time.deltaTime), static_cast<float>(time.unscaledDeltaTime));
  });
}

TweenManager::~TweenManager() {
  // The hook captures this, so it must be gone before the manager is.
  engine_.RemoveFrameHook(hookToken_);
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list) {
      t->onComplete_ = nullptr;
      t->onKill_ = nullptr;
      // Other holders may keep the tween alive after the manager, so it is marked as ended
      // directly, without going through Kill and its callbacks.
      t->ended_ = true;
    }
}

TweenManager& TweenManager::Current() { return Runtime::Require().Service<TweenManager>(); }

void TweenManager::Add(const std::shared_ptr<Tween>& tween) {
  if (!tween || tween->inSequence() || !tween->isActive()) return;
  tween->createdFrame_ = engine_.time().frameCount;
  (updating_ ? added_ : tweens_).push_back(tween);
}

int TweenManager::Kill(const TweenTarget& target, bool complete) {
  const SceneObject* object = SceneObjectOf(target);
  int killed = 0;
  for (auto* list : {&tweens_, &added_})
    for (std::size_t i = 0; i < list->size(); ++i) {
      std::shared_ptr<Tween> t = (*list)[i];  // a callback may add to the list
      if (t->isActive() && !t->inSequence() && IsTweenOf(t->target(), target, object)) {
        t->Kill(complete);
        ++killed;
      }
    }
  return killed;
}

int TweenManager::KillAll(bool complete) {
  int killed = 0;
  for (auto* list : {&tweens_, &added_})
    for (std::size_t i = 0; i < list->size(); ++i) {
      std::shared_ptr<Tween> t = (*list)[i];
      if (t->isActive() && !t->inSequence()) {
        t->Kill(complete);
        ++killed;
      }
    }
  return killed;
}

int TweenManager::Count(const TweenTarget& target) const {
  const SceneObject* object = SceneObjectOf(target);
  int n = 0;
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list)
      if (t->isActive() && !t->inSequence() && IsTweenOf(t->target(), target, object)) ++n;
  return n;
}

std::size_t TweenManager::activeCount() const {
  std::size_t n = 0;
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list)
      if (t->isActive() && !t->inSequence()) ++n;
  return n;
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  updating_ = true;
  const std::int64_t frame = engine_.time().frameCount;
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Tween* t = tweens_[i].get();
    if (t->ended_ || t->paused_ || t->parent_) continue;
    // A tween added in frame 10 advances by 0 in that frame's pass and by a full frame time from
    // frame 11 on.
    t->Advance(t->createdFrame_ == frame ? 0.0f : (t->ignoreTimeScale_ ? unscaledDeltaTime : deltaTime));
  }
  updating_ = false;
  // Clears the list before the waiting tweens join it; one that ended while waiting is skipped and
  // removed by the next pass.
  std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return t->ended_ || t->parent_; });
  if (!added_.empty()) {
    tweens_.insert(tweens_.end(), added_.begin(), added_.end());
    added_.clear();
  }
}

}  // namespace engine
