/*
 * Writes small SVG pictures into a temporary asset folder, loads them by bare name and compares
 * the colours sampled at fractional positions with expected ones. A picture that can't be found or
 * read must come back as an empty result, which the tests check as a boolean before they sample.
 */
#include "platform/sprite_pixels.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/video_fixture.h"

namespace hp {
namespace {

using testing::TempAssets;

::testing::AssertionResult Same(Color got, Color want) {
  // One and a half 8-bit levels, about 0.0059: a channel may be off by one level (0.0039) through
  // rounding, but not by two (0.0078).
  const float e = 1.5f / 255;
  if (std::abs(got.r - want.r) <= e && std::abs(got.g - want.g) <= e && std::abs(got.b - want.b) <= e &&
      std::abs(got.a - want.a) <= e)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got.r << " " << got.g << " " << got.b << " " << got.a;
}

TEST(SpritePixels, SamplesBilinearlyFromTheLowerLeftWithEdgesRepeated) {
  TempAssets assets;
  // Quarters: red top left, green top right, blue bottom left, white bottom right.
  std::ofstream(assets.dir() / "sprites" / "quads.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
      << R"(<rect width="8" height="8" fill="#ff0000"/><rect x="8" width="8" height="8" fill="#00ff00"/>)"
      << R"(<rect y="8" width="8" height="8" fill="#0000ff"/><rect x="8" y="8" width="8" height="8" fill="#ffffff"/>)"
      << "</svg>";
  const auto pixels = SpritePixels::Load(assets.dir(), "quads");
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->width(), 16);
  EXPECT_EQ(pixels->height(), 16);
  // v runs upwards while SVG y runs down, so v = 0.25 samples picture row 12 of 16, in the blue
  // and white half. At u = 0.5 the sample falls on the edge between columns 7 and 8 and mixes both
  // equally.
  const struct {
    float u, v;
    Color want;
  } cases[] = {
      {0.25f, 0.25f, {0, 0, 1, 1}},        // lower left
      {0.75f, 0.75f, {0, 1, 0, 1}},        // upper right
      {0.25f, 0.75f, {1, 0, 0, 1}},        // upper left
      {0.5f, 0.5f, {0.5f, 0.5f, 0.5f, 1}}, // the four meet
      {0.5f, 0.25f, {0.5f, 0.5f, 1, 1}},   // halfway from blue to white
      {-3, -3, {0, 0, 1, 1}},              // outside: the edge repeats
      {1, 2, {0, 1, 0, 1}},
  };
  for (const auto& c : cases) EXPECT_TRUE(Same(pixels->SampleBilinear(c.u, c.v), c.want)) << c.u << ", " << c.v;

  const auto half = SpritePixels::Load(assets.dir(), "half");
  ASSERT_TRUE(half);
  EXPECT_TRUE(Same(half->SampleBilinear(0.25f, 0.5f), {1, 1, 1, 1}));
  EXPECT_NEAR(half->SampleBilinear(0.75f, 0.5f).a, 0, 1e-6f) << "clear stays clear";
}

TEST(SpritePixels, MissingOrBrokenPicturesGiveNone) {
  TempAssets assets;
  // The file exists under the right name, so this reaches the failure to parse, not the failure to
  // find.
  std::ofstream(assets.dir() / "sprites" / "broken.svg") << "not a picture";
  EXPECT_FALSE(SpritePixels::Load(assets.dir(), "nothing"));
  EXPECT_FALSE(SpritePixels::Load(assets.dir(), "broken"));
}

}  // namespace
}  // namespace hp
