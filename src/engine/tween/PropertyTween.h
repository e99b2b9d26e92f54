// A tween of any value read and written through a getter and a setter: how targets outside the
// tween engine (UI fades and fill amounts, script values) plug in. The getter and setter are only
// called while the target is alive, so they may capture a raw pointer to it.
#pragma once

#include <functional>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/tween/Tween.h"

namespace engine {

// Unclamped, so overshooting eases overshoot the value too.
inline float TweenLerp(float a, float b, float e) { return a + (b - a) * e; }
inline Vector2 TweenLerp(Vector2 a, Vector2 b, float e) { return a + (b - a) * e; }
inline Vector3 TweenLerp(Vector3 a, Vector3 b, float e) { return a + (b - a) * e; }
inline Vector4 TweenLerp(Vector4 a, Vector4 b, float e) { return a + (b - a) * e; }
inline Color TweenLerp(Color a, Color b, float e) { return a + (b - a) * e; }

template <class T>
class PropertyTween : public Tween {
 public:
  PropertyTween(TweenTarget target, std::function<T()> get, std::function<void(const T&)> set, T end,
                float duration)
      : Tween(std::move(target), duration), get_(std::move(get)), set_(std::move(set)), end_(end) {}

  const T& startValue() const { return start_; }
  const T& endValue() const { return end_; }

 protected:
  void Begin() override { start_ = get_ ? get_() : T{}; }
  void Apply(float eased) override {
    if (set_) set_(TweenLerp(start_, end_, eased));
  }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
  T start_{};
  T end_;
};

}  // namespace engine
