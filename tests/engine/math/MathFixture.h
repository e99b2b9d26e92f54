// Tolerant comparisons for the value-type tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine::mathtest {

inline constexpr float kTolerance = 1e-4f;

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

// Same rotation: q and -q count as equal.
inline void ExpectSameRotation(Quaternion actual, Quaternion expected, float degrees = 0.01f) {
  EXPECT_LT(Quaternion::Angle(actual, expected), degrees) << actual << " vs " << expected;
}

}  // namespace engine::mathtest
