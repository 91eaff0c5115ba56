#pragma once
#include <cmath>
#include <cstring>

namespace hp {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float ax, float ay, float az = 0) : x(ax), y(ay), z(az) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vec2 xy() const { return {x, y}; }
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vec2 operator*(float s, Vec2 a) { return a * s; }
constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
constexpr Vec2& operator+=(Vec2& a, Vec2 b) { return a = a + b; }
constexpr Vec2& operator-=(Vec2& a, Vec2 b) { return a = a - b; }

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
constexpr Vec3& operator-=(Vec3& a, Vec3 b) { return a = a - b; }

constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline float Distance(Vec2 a, Vec2 b) { return Length(a - b); }
inline float Distance(Vec3 a, Vec3 b) { return Length(a - b); }

// Points closer than this (squared) are the same point.
constexpr float kPointEpsilonSq = 1e-10f;
bool PointsEqual(Vec2 a, Vec2 b);
bool PointsEqual(Vec3 a, Vec3 b);
// Vectors not longer than 1e-5 normalise to zero.
Vec2 Normalized(Vec2 v);
Vec3 Normalized(Vec3 v);
// Unsigned angle in degrees; 0 when either vector is (nearly) zero.
float AngleBetween(Vec2 a, Vec2 b);
Vec2 MoveTowards(Vec2 from, Vec2 to, float maxStep);
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
float Clamp01(float t);
Vec2 Rotated(Vec2 v, float degrees);

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

// A rotation; the game only turns about z, but blends follow quaternion rules so that
// partial turns behave as the wheel expects.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  static Quat Identity() { return {}; }
  // Rotation of `degrees` about +z (anticlockwise on screen).
  static Quat FromZ(float degrees);
  // Rotation about an arbitrary axis (normalised inside).
  static Quat AngleAxis(float degrees, Vec3 axis);
  // The z angle in degrees, in (-180, 180].
  float ZDegrees() const;
};
// Inline: transforms compose these in every position and rotation lookup.
inline Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
float Dot(Quat a, Quat b);
Quat Normalized(Quat q);
// Normalised linear blend toward b (shortest way), t clamped to [0, 1].
Quat NLerp(Quat a, Quat b, float t);
template <class T>
bool SameBits(const T& a, const T& b);
inline Vec3 Rotate(Quat q, Vec3 v) {
  // Most objects are unturned, and every position goes through here once per ancestor. For
  // them the products below give v back bit for bit, save that a zero of either sign comes
  // out +0, as long as v is finite.
  if (SameBits(q, Quat{}) && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
    return {v.x == 0 ? 0.0f : v.x, v.y == 0 ? 0.0f : v.y, v.z == 0 ? 0.0f : v.z};
  const Quat p{v.x, v.y, v.z, 0};
  const Quat inv{-q.x, -q.y, -q.z, q.w};
  const Quat r = q * p * inv;
  return {r.x, r.y, r.z};
}

// Bit for bit the same: a value set again, as opposed to a change (-0 and 0 differ).
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace hp
