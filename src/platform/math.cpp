/*
 * Vector and quaternion helpers for comparing, normalising, turning and blending. Degenerate input
 * gets a defined result instead of a division by zero: very short vectors normalise to zero and
 * very short quaternions to the identity. Angles are passed in degrees and converted to radians
 * inside.
 */
#include "platform/math.h"

#include <algorithm>

namespace hp {

bool PointsEqual(Vec2 a, Vec2 b) {
  const Vec2 d = a - b;
  // Comparing squared lengths saves the square root.
  return Dot(d, d) < kPointEpsilonSq;
}

bool PointsEqual(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  return Dot(d, d) < kPointEpsilonSq;
}

Vec2 Normalized(Vec2 v) {
  const float len = Length(v);
  return len > 1e-5f ? v / len : Vec2{};
}

Vec3 Normalized(Vec3 v) {
  const float len = Length(v);
  return len > 1e-5f ? v / len : Vec3{};
}

float AngleBetween(Vec2 a, Vec2 b) {
  const double denom = std::sqrt(double(Dot(a, a)) * double(Dot(b, b)));
  if (denom < 1e-15) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos would give NaN.
  const double c = std::clamp(double(Dot(a, b)) / denom, -1.0, 1.0);
  return float(std::acos(c) * 180.0 / 3.14159265358979323846);
}

Vec2 MoveTowards(Vec2 from, Vec2 to, float maxStep) {
  const Vec2 d = to - from;
  const float len = Length(d);
  // Returning the target itself avoids overshoot and lets callers compare for arrival exactly; the
  // zero test guards the division when maxStep is negative.
  if (len <= maxStep || len == 0.0f) return to;
  return from + d / len * maxStep;
}

Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
  const Vec3 d = to - from;
  const float len = Length(d);
  if (len <= maxStep || len == 0.0f) return to;
  return from + d / len * maxStep;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

Vec2 Rotated(Vec2 v, float degrees) {
  const float r = degrees * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Quat Quat::FromZ(float degrees) {
  // Quaternions hold half the angle: 180 degrees gives z = 1 and w near 0.
  const float h = degrees * kDegToRad * 0.5f;
  return {0, 0, std::sin(h), std::cos(h)};
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  const Vec3 n = Normalized(axis);
  const float h = degrees * kDegToRad * 0.5f;
  const float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

float Quat::ZDegrees() const {
  // Only meaningful for rotations about z; other components are ignored.
  return 2.0f * std::atan2(z, w) * kRadToDeg;
}

float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat Normalized(Quat q) {
  const float len = std::sqrt(Dot(q, q));
  if (len < 1e-12f) return Quat::Identity();
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

Quat NLerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // A quaternion and its negative are the same rotation, so flipping b when the dot product is
  // negative blends the shorter way round.
  const float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
  const Quat r{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
               a.z + (sign * b.z - a.z) * t, a.w + (sign * b.w - a.w) * t};
  // A straight blend falls inside the unit sphere, so the length is restored.
  return Normalized(r);
}

}  // namespace hp
