// Runs the engine's tweens once per frame, in the after-update phase (after the per-frame hooks
// and frame tasks, before the late hooks), on scaled or unscaled frame time per tween. A tween
// starts counting in the frame after the one that created it, so one made during a frame's
// updates does not jump by that frame's time. Tweens created or killed by callbacks during the
// pass are safe: new ones join the list after it.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class Runtime;

class TweenManager {
 public:
  explicit TweenManager(Runtime& engine);
  // Ends every tween without callbacks: the objects they would touch are going too.
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The current engine's manager (a clear error when no engine runs).
  static TweenManager& Current();

  // Builds a tween of type T (a Tween subclass) and starts it.
  template <class T, class... Args>
  std::shared_ptr<T> Start(Args&&... args) {
    static_assert(std::is_base_of_v<Tween, T>);
    auto tween = std::make_shared<T>(std::forward<Args>(args)...);
    Add(tween);
    return tween;
  }
  std::shared_ptr<Sequence> NewSequence() { return Start<Sequence>(); }
  void Add(const std::shared_ptr<Tween>& tween);

  // Kills the running tweens of the target (never those inside a sequence); how many. A target
  // without tweens is 0, not an error. A scene object's tweens include its components'.
  int Kill(const TweenTarget& target, bool complete = false);
  int KillAll(bool complete = false);
  // Running tweens of the target (a scene object's include its components').
  int Count(const TweenTarget& target) const;
  // Tweens not yet ended (sequence children are counted by their sequence).
  std::size_t activeCount() const;

  // One pass; the frame hook calls it with the frame's times.
  void Update(float deltaTime, float unscaledDeltaTime);

 private:
  Runtime& engine_;
  int hookToken_ = 0;
  std::vector<std::shared_ptr<Tween>> tweens_;
  std::vector<std::shared_ptr<Tween>> added_;  // during a pass
  bool updating_ = false;
};

}  // namespace engine
