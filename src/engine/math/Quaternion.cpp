/*
 * Creates, blends and decomposes rotations. Directions and angles become quaternions through
 * AngleAxis, FromToRotation or an orthonormal basis, and the blends end in Normalize so rounding
 * and linear weights do not leave unit length. Since q and -q are the same rotation, the blends
 * and angle queries settle the sign first. Zero-length input falls back to identity instead of
 * dividing by zero.
 */
#include "engine/math/Quaternion.h"

#include <fmt/format.h>

#include <ostream>

namespace engine {

namespace {

// From an orthonormal basis given as the columns of a rotation matrix.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  float m00 = right.x, m10 = right.y, m20 = right.z;
  float m01 = up.x, m11 = up.y, m21 = up.z;
  float m02 = forward.x, m12 = forward.y, m22 = forward.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // The trace equals 4w² - 1, so a positive one means w is large enough to divide by. Otherwise
  // the largest diagonal element picks the component to solve first, keeping s away from zero. A
  // half turn about y has diagonal (-1, 1, -1): the third case gives s = 4 and y = 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::Euler(Vector3 degrees) {
  return AngleAxis(degrees.y, Vector3::up) * AngleAxis(degrees.x, Vector3::right) *
         AngleAxis(degrees.z, Vector3::forward);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n == Vector3::zero) return identity;
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero) return identity;
  // The order of the operands fixes the handedness: up x forward is right, (0,1,0) x (0,0,1) =
  // (1,0,0). The second cross product then replaces `up` with one perpendicular to both, as
  // FromBasis requires.
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // Looking along `up`: any right vector is as good; keep the turn from forward minimal.
    return FromToRotation(Vector3::forward, f);
  }
  r.Normalize();
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized();
  Vector3 b = to.normalized();
  if (a == Vector3::zero || b == Vector3::zero) return identity;
  float d = Vector3::Dot(a, b);
  if (d < -1.0f + 1e-6f) {
    // Opposite: turn half way round any axis perpendicular to `from`.
    Vector3 axis = Vector3::Cross(Vector3::right, a);
    // The first cross product vanishes when `a` lies along x, so y serves instead. AngleAxis
    // normalises the axis.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // (a x b, 1 + a·b) points along the half-angle quaternion, so no trigonometry is needed. For
  // perpendicular vectors both parts have length 1, and normalising gives w = 0.707 = cos 45°.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(Quaternion q) {
  // Dividing the conjugate by the squared length also inverts quaternions that are not unit
  // length.
  float n = Dot(q, q);
  if (n < 1e-20f) return identity;
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float n = std::sqrt(Dot(q, q));
  if (n < 1e-20f) return identity;
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  if (d < 0.0f) {
    // The shorter way round.
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa, wb;
  // Below about 1.8 degrees between the quaternions sin(theta) is too small to divide by well, and
  // linear weights are nearly identical.
  if (d > 0.9995f) {
    wa = 1.0f - t;
    wb = t;
  } else {
    float theta = std::acos(Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Clamp01(t);
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize(
      {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  // Guards the division below. With 90 degrees to go and maxDegrees = 30, t is 1/3; the cap at 1
  // prevents overshoot.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value treats q and -q as equal. Angles under about 0.16 degrees read as 0, which
  // makes RotateTowards land exactly on its target.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Vector3 Quaternion::eulerAngles() const {
  // Entries of the rotation matrix Ry * Rx * Rz that determine the angles.
  float m02 = 2.0f * (x * z + w * y);
  float m12 = 2.0f * (y * z - w * x);
  float m22 = 1.0f - 2.0f * (x * x + y * y);
  float m10 = 2.0f * (x * y + w * z);
  float m11 = 1.0f - 2.0f * (x * x + z * z);
  float m00 = 1.0f - 2.0f * (y * y + z * z);
  float m20 = 2.0f * (x * z - w * y);
  // m12 is -sin(pitch); rounding could push it just past 1, where asin gives NaN.
  float sinPitch = Clamp(-m12, -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw, roll;
  if (std::fabs(sinPitch) < 0.99999f) {
    // Both arguments carry the factor cos(pitch), which cancels in atan2 but leaves nothing to
    // measure near 90 degrees.
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Gimbal lock: yaw and roll turn about the same axis; put it all in yaw.
    yaw = std::atan2(-m20, m00);
    roll = 0.0f;
  }
  return {WrapAngle360(pitch * kRad2Deg), WrapAngle360(yaw * kRad2Deg), WrapAngle360(roll * kRad2Deg)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  // A non-negative w keeps the angle within 0..180: 270 degrees about up comes out as 90 about
  // down.
  Quaternion q = w < 0.0f ? Quaternion{-x, -y, -z, -w} : *this;
  q = Normalize(q);
  degrees = 2.0f * std::acos(Clamp(q.w, -1.0f, 1.0f)) * kRad2Deg;
  float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
  // Without a turn no axis is defined, so an arbitrary unit one is returned.
  axis = s < 1e-6f ? Vector3::right : Vector3{q.x / s, q.y / s, q.z / s};
}

std::string Quaternion::ToString() const {
  return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", x, y, z, w);
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q) { return out << q.ToString(); }

}  // namespace engine
