#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math.h"
#include "platform/random.h"
#include "platform/value_curve.h"

namespace hp {
namespace {

TEST(Geometry, SharedHelpers) {
  EXPECT_TRUE(PointsEqual(Vec3{1, 2, 0}, Vec3{1, 2.000001f, 0}));
  EXPECT_FALSE(PointsEqual(Vec3{1, 2, 0}, Vec3{1, 2.001f, 0}));
  EXPECT_FLOAT_EQ(Length(Normalized(Vec2{3, 4})), 1);
  EXPECT_FLOAT_EQ(Length(Normalized(Vec2{1e-6f, 0})), 0);
  EXPECT_NEAR(AngleBetween({1, 0}, {0, 1}), 90, 1e-4);
  EXPECT_NEAR(AngleBetween({1, 0}, {-1, 0}), 180, 1e-4);
  EXPECT_EQ(AngleBetween({0, 0}, {0, 1}), 0);
  const Vec2 m = MoveTowards(Vec2{0, 0}, Vec2{10, 0}, 3);
  EXPECT_FLOAT_EQ(m.x, 3);
  const Vec2 land = MoveTowards(Vec2{0, 0}, Vec2{1, 0}, 3);
  EXPECT_FLOAT_EQ(land.x, 1);
}

TEST(Geometry, QuaternionTurnsAndBlends) {
  const Quat q = Quat::FromZ(90);
  const Vec3 v = Rotate(q, {1, 0, 0});
  EXPECT_NEAR(v.x, 0, 1e-6);
  EXPECT_NEAR(v.y, 1, 1e-6);
  // About (0,0,-1) is clockwise on screen: the same as a negative z turn.
  const Quat cw = Quat::AngleAxis(30, {0, 0, -1});
  EXPECT_NEAR(cw.ZDegrees(), -30, 1e-4);
  EXPECT_NEAR(Dot(q, q), 1, 1e-6);
  const Quat half = NLerp(Quat::Identity(), Quat::FromZ(40), 0.5f);
  EXPECT_NEAR(half.ZDegrees(), 20, 0.2);  // a linear blend is close to, not exactly, halfway
  EXPECT_NEAR(NLerp(Quat::Identity(), Quat::FromZ(40), 1).ZDegrees(), 40, 1e-4);
}

// The unturned shortcut must give what the quaternion products give, bit for bit, zeros of
// either sign and values that are not numbers included.
TEST(Geometry, AnUnturnedRotationGivesWhatTheProductsGive) {
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {0.0f, -0.0f, 1.5f, -2.25f, 1e-30f, -3e30f, inf, std::nanf("")};
  const Quat unturned{};
  const Quat inverse{-unturned.x, -unturned.y, -unturned.z, unturned.w};
  EXPECT_TRUE(SameBits(unturned * unturned, unturned));  // so an unturned chain is unturned
  EXPECT_TRUE(SameBits(unturned.ZDegrees() * kDegToRad, 0.0f));  // at an angle of +0
  for (const float x : values)
    for (const float y : values)
      for (const float z : values) {
        const Quat r = unturned * Quat{x, y, z, 0} * inverse;
        const Vec3 byProducts{r.x, r.y, r.z};
        const Vec3 v = Rotate(unturned, {x, y, z});
        auto same = [](float a, float b) { return SameBits(a, b) || (std::isnan(a) && std::isnan(b)); };
        EXPECT_TRUE(same(v.x, byProducts.x) && same(v.y, byProducts.y) && same(v.z, byProducts.z))
            << x << " " << y << " " << z;
      }
}

TEST(ValueCurve, FlatKeysHoldEndsAndPassThroughKeys) {
  // The shape of a scripted flight: two flat keys plus one smooth key added later.
  ValueCurve y{{0, 1}, {0.5f, 6}};
  y.AddKey(0.2f, 0);
  EXPECT_FLOAT_EQ(y.Evaluate(-1), 1);
  EXPECT_FLOAT_EQ(y.Evaluate(0), 1);
  EXPECT_FLOAT_EQ(y.Evaluate(0.2f), 0);
  EXPECT_FLOAT_EQ(y.Evaluate(0.5f), 6);
  EXPECT_FLOAT_EQ(y.Evaluate(2), 6);
  // Between the keys: it dips below the start before rising, and stays continuous.
  EXPECT_LT(y.Evaluate(0.15f), 1);
  EXPECT_GT(y.Evaluate(0.35f), 0);
  EXPECT_LT(y.Evaluate(0.35f), 6);
  EXPECT_NEAR(y.Evaluate(0.2f - 1e-4f), y.Evaluate(0.2f + 1e-4f), 1e-2);
  // Flat keys: a two-key curve is a smooth step, halfway at the middle.
  ValueCurve x{{0, 0}, {0.5f, 2}};
  EXPECT_FLOAT_EQ(x.Evaluate(0.25f), 1);
  EXPECT_LT(x.Evaluate(0.05f), 0.05f * 4);
}

TEST(Random, RangesAndSeeding) {
  Random a(7), b(7);
  bool sawLow = false;
  for (int i = 0; i < 1000; ++i) {
    const int v = a.Range(0, 3);
    EXPECT_EQ(v, b.Range(0, 3));
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3) << "an int range excludes its upper end";
    sawLow |= v == 0;
    const float f = a.Range(0.4f, 0.6f);
    b.Range(0.4f, 0.6f);
    EXPECT_GE(f, 0.4f);
    EXPECT_LE(f, 0.6f);
  }
  EXPECT_TRUE(sawLow);
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
}  // namespace hp
