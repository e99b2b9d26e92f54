/*
 * Pins down the rotation conventions: which way positive angles turn, the order in which Euler
 * angles and products apply, and what happens at the degenerate inputs. Most checks rotate a known
 * axis and compare the resulting vector. Others compare whole rotations with ExpectSameRotation,
 * since a quaternion and its negation turn vectors alike.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include "engine/math/MathFixture.h"

using namespace engine;
using engine::mathtest::ExpectNear;
using engine::mathtest::ExpectSameRotation;

TEST(Quaternion, EulerTurnsTheAxesByHand) {
  struct Case {
    const char* name;
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
  };
  const Case cases[] = {
      {"yaw 90 turns forward to right", {0, 90, 0}, Vector3::forward, Vector3::right},
      {"pitch 90 turns forward to down", {90, 0, 0}, Vector3::forward, Vector3::down},
      {"roll 90 turns right to up", {0, 0, 90}, Vector3::right, Vector3::up},
      {"yaw -90 turns forward to left", {0, -90, 0}, Vector3::forward, Vector3::left},
      // Roll takes right to up, pitch takes up to forward, yaw takes forward to right.
      {"roll then pitch then yaw", {90, 90, 90}, Vector3::right, Vector3::right},
      {"roll then pitch", {90, 0, 90}, Vector3::right, Vector3::forward},
      {"pitch then yaw on forward", {90, 90, 0}, Vector3::forward, Vector3::down},
      {"yaw 180 reverses forward", {0, 180, 0}, {1, 2, 3}, {-1, 2, -3}},
  };
  // Single-axis cases fix the sign of each turn, and the combined ones fix the order, because
  // another order would send the same input to a different axis.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
  }
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  // Each pitch here is within 90 degrees of level, counting 350 as -10, so the angles themselves
  // can be compared. They must come back in the 0 to 360 range: 350 returns as 350 and not as -10.
  const Vector3 angles[] = {{0, 0, 0}, {10, 20, 30}, {80, 200, 300}, {350, 45, 5}, {0, 270, 0}, {30, 0, 170}};
  for (Vector3 e : angles) {
    SCOPED_TRACE(e.ToString());
    Quaternion q = Quaternion::Euler(e);
    ExpectNear(q.eulerAngles(), e, 1e-2f);
    ExpectSameRotation(Quaternion::Euler(q.eulerAngles()), q);
  }
  // At a pitch of 90 the decomposition is not unique; it must still rebuild the rotation.
  Quaternion locked = Quaternion::Euler(90, 30, 40);
  // Only the rebuilt rotation is compared, with a wider tolerance than the default used above.
  ExpectSameRotation(Quaternion::Euler(locked.eulerAngles()), locked, 0.05f);
}

TEST(Quaternion, AngleAxisInverseAndComposition) {
  Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up);
  ExpectSameRotation(yaw, Quaternion::Euler(0, 90, 0));
  ExpectSameRotation(yaw * Quaternion::Inverse(yaw), Quaternion::identity);
  ExpectNear(Quaternion::Inverse(yaw) * Vector3::right, Vector3::forward);
  // a * b applies b first.
  Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right);
  ExpectNear((yaw * pitch) * Vector3::forward, yaw * (pitch * Vector3::forward));
  // Pitch goes first and takes forward to down, which the yaw about up then leaves alone. In the
  // other order yaw takes forward to right, which is the pitch axis and so stays put.
  ExpectNear((yaw * pitch) * Vector3::forward, Vector3::down);
  ExpectNear((pitch * yaw) * Vector3::forward, Vector3::right);
  float degrees;
  Vector3 axis;
  // The axis has length 2 on the way in and must come back with length 1, without changing the 40
  // degree angle.
  Quaternion::AngleAxis(40, {0, 0, 2}).ToAngleAxis(degrees, axis);
  EXPECT_NEAR(degrees, 40.0f, 1e-3f);
  ExpectNear(axis, Vector3::forward);
}

TEST(Quaternion, SlerpHalfwayAndAngle) {
  Quaternion a = Quaternion::identity;
  Quaternion b = Quaternion::Euler(0, 90, 0);
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.0f), a);
  ExpectSameRotation(Quaternion::Slerp(a, b, 1.0f), b);
  // A factor above 1 is clamped, so 7 ends at b instead of turning past it.
  ExpectSameRotation(Quaternion::Slerp(a, b, 7.0f), b);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
  // -b is the same rotation; slerp must take the short way rather than turning 270 degrees.
  Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  ExpectSameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
  // The last argument is the largest turn in degrees: 30 of the 90 between a and b.
  ExpectSameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::Euler(0, 30, 0));
}

TEST(Quaternion, LookRotationAndFromTo) {
  ExpectSameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0));
  ExpectSameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity);
  // The up hint is not perpendicular to this direction, so forward must match exactly while up
  // only has to stay on the upper side.
  Quaternion q = Quaternion::LookRotation({1, 1, 0}, Vector3::up);
  ExpectNear(q * Vector3::forward, Vector3{1, 1, 0}.normalized());
  EXPECT_GT(Vector3::Dot(q * Vector3::up, Vector3::up), 0.0f);
  // Looking straight up cannot keep `up`; it still looks where it is told.
  ExpectNear(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up);
  ExpectSameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
  ExpectNear(Quaternion::FromToRotation(Vector3::right, Vector3::up) * Vector3::right, Vector3::up);
  // Opposite vectors have a zero cross product and so give no rotation axis; the half turn still
  // has to land on back.
  ExpectNear(Quaternion::FromToRotation(Vector3::forward, Vector3::back) * Vector3::forward, Vector3::back);
}
