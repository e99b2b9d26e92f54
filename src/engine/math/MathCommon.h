// Scalar helpers shared by the value types, and the conventions every one of them follows:
//
// - Space is left-handed: +X right, +Y up, +Z forward.
// - Angles are degrees at the API; radians only inside the implementations.
// - Euler angles (x, y, z) are pitch, yaw and roll applied roll first, then pitch, then yaw:
//   rotation = Ry(y) * Rx(x) * Rz(z). A positive yaw turns forward (0,0,1) towards right (1,0,0);
//   a positive pitch turns forward towards down; a positive roll turns right towards up.
// - Matrices use column vectors (M * v), are stored column-major and are addressed m(row, col);
//   the translation sits in column 3.
// - View space looks along +Z; projections map it to clip space with x, y, z in -1..1
//   (z = -1 at the near plane).
// - == on vectors, colours and quaternions is approximate (differences below about 1e-5), so a
//   position reached by arithmetic still compares equal to the target it was meant to reach.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Below this length a vector counts as zero and has no direction.
inline constexpr float kVectorEpsilon = 1e-5f;
inline constexpr float kVectorEpsilonSqr = kVectorEpsilon * kVectorEpsilon;

constexpr float Clamp(float value, float lo, float hi) { return value < lo ? lo : (value > hi ? hi : value); }
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
constexpr float LerpFloat(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpFloatUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// Equal within a tolerance that scales with the magnitude of the operands.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

// Wraps an angle in degrees into [0, 360).
inline float WrapAngle360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace engine
