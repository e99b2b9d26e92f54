/*
 * Keeps a ramp's two key lists in time order and reads values from them. SetKeys clamps and sorts
 * before it stores, and sample relies on that order to stop at the first key at or after t. Colour
 * and alpha share the lookup but not the keys, so the lists may differ in length.
 */
#include "engine/math/Gradient.h"

#include <algorithm>

namespace engine {
namespace {

// The value of `keys` at t, by `value(key)`; keys are sorted by time and not empty.
template <class Key, class Value, class Get>
Value sample(const std::vector<Key>& keys, float t, GradientMode mode, Get value) {
  if (t <= keys.front().time) return value(keys.front());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const Key& next = keys[i];
    // When two keys share a time the ramp steps there: exactly at that time the earlier key wins,
    // just after it the later one becomes `prev`.
    if (t > next.time) continue;
    if (mode == GradientMode::Fixed) return value(next);
    const Key& prev = keys[i - 1];
    float span = next.time - prev.time;
    // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25.
    float f = span > 0 ? (t - prev.time) / span : 1.0f;
    return value(prev) + (value(next) - value(prev)) * f;
  }
  return value(keys.back());
}

// NaN reads as 0, so the sort below always sees ordered times.
float clampTime(float t) { return t > 0 ? std::min(t, 1.0f) : 0.0f; }

template <class Key>
void sortByTime(std::vector<Key>& keys) {
  for (Key& k : keys) k.time = clampTime(k.time);
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

Gradient::Gradient() : colorKeys_{{Color::white, 0}, {Color::white, 1}}, alphaKeys_{{1, 0}, {1, 1}} {}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  sortByTime(colorKeys);
  sortByTime(alphaKeys);
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
  float t = clampTime(time);
  Color c = Color::white;
  if (!colorKeys_.empty())
    c = sample<GradientColorKey, Color>(colorKeys_, t, mode,
                                        [](const GradientColorKey& k) { return k.color; });
  // Replaces any alpha that the colour keys carried.
  c.a = alphaKeys_.empty() ? 1.0f
                           : sample<GradientAlphaKey, float>(
                                 alphaKeys_, t, mode, [](const GradientAlphaKey& k) { return k.alpha; });
  return c;
}

}  // namespace engine
