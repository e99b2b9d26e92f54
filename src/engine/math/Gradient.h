// A colour ramp over 0..1: colour keys give red, green and blue, alpha keys give alpha, each
// evaluated on its own. Before the first key a ramp holds the first key's value, after the last
// the last's. Blend mode interpolates linearly between neighbouring keys; fixed mode holds each
// key's value up to its time.
#pragma once

#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct GradientColorKey {
  Color color;
  float time = 0;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
 public:
  // White and opaque from 0 to 1.
  Gradient();

  // Times are clamped to 0..1 and the keys sorted by time (keys at the same time keep their order).
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

  // Without colour keys the colour is white, without alpha keys alpha is 1.
  Color Evaluate(float time) const;

  GradientMode mode = GradientMode::Blend;

  bool operator==(const Gradient&) const = default;

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

inline bool operator==(const GradientColorKey& a, const GradientColorKey& b) {
  return a.color == b.color && a.time == b.time;
}
inline bool operator==(const GradientAlphaKey& a, const GradientAlphaKey& b) {
  return a.alpha == b.alpha && a.time == b.time;
}

}  // namespace engine
