// What of a frame is drawn again: the calls that are new, gone or different, in clips that
// hold every stretched copy they touch whole.
#include "platform/frame_damage.h"

#include <gtest/gtest.h>

#include <vector>

namespace hp {
namespace {

constexpr PixelRect kScreen{0, 0, 540, 960};

DrawnMark Mark(std::uint64_t id, PixelRect at, std::uint64_t look = 1, bool exact = true) {
  return {id, look, at, exact};
}

// The pixels the clips of a plan cover for sure.
bool Covers(const FrameDamage::Plan& plan, const PixelRect& r) {
  for (const ClipGrid::Clip& c : plan.clips)
    if (c.inner.Contains(r)) return true;
  return false;
}

TEST(FrameDamageTest, DrawsWhatIsNewGoneOrDifferentAndNothingElse) {
  const std::vector<DrawnMark> first = {Mark(1, kScreen), Mark(10, {10, 10, 50, 50}), Mark(11, {100, 100, 140, 140}),
                                        Mark(12, {200, 200, 240, 240}), Mark(13, {300, 300, 340, 340})};
  FrameDamage damage;
  FrameDamage::Plan plan;
  damage.Compare(first, kScreen, {}, true, plan);
  EXPECT_TRUE(plan.whole) << "nothing to compare with yet";
  damage.Compare(first, kScreen, {}, true, plan);
  EXPECT_FALSE(plan.whole);
  EXPECT_TRUE(plan.clips.empty()) << "the same calls again";

  std::vector<DrawnMark> next = first;
  next[1].bounds = {20, 10, 60, 50};  // moved
  next[2].look = 2;                   // drawn otherwise in the same place
  next.erase(next.begin() + 3);       // gone
  next.push_back(Mark(14, {400, 400, 420, 420}));  // new
  damage.Compare(next, kScreen, {}, true, plan);
  ASSERT_FALSE(plan.whole);
  for (const PixelRect& r : {PixelRect{10, 10, 60, 50}, PixelRect{100, 100, 140, 140}, PixelRect{200, 200, 240, 240},
                             PixelRect{400, 400, 420, 420}})
    EXPECT_TRUE(Covers(plan, r)) << r.x0 << ", " << r.y0;
  for (const ClipGrid::Clip& c : plan.clips) EXPECT_FALSE(c.outer.Intersects({300, 300, 340, 340})) << "kept as it was";
}

TEST(FrameDamageTest, DrawsAllWhenTheTargetOrTheOrderOrTheShareSaysSo) {
  const std::vector<DrawnMark> first = {Mark(1, kScreen), Mark(10, {10, 10, 50, 50}), Mark(11, {30, 30, 70, 70})};
  struct {
    const char* what;
    std::vector<DrawnMark> next;
    bool shown;
  } cases[] = {
      {"the target lost the picture", first, false},
      {"two kept calls change places", {first[0], first[2], first[1]}, true},
      {"most of the screen changed", {first[0], first[1], first[2], Mark(20, {0, 0, 540, 700})}, true},
  };
  for (const auto& c : cases) {
    FrameDamage damage;
    FrameDamage::Plan plan;
    damage.Compare(first, kScreen, {}, true, plan);
    damage.Compare(c.next, kScreen, {}, c.shown, plan);
    EXPECT_TRUE(plan.whole) << c.what;
  }
}

TEST(FrameDamageTest, AClipHoldsWholeEveryStretchedCopyItTouches) {
  // A stretched copy over the edge of the change, and one over that: the clip grows over both;
  // a clip-exact call over the edge is only cut.
  const std::vector<DrawnMark> first = {Mark(1, kScreen), Mark(10, {100, 100, 140, 140}),
                                        Mark(11, {130, 90, 200, 150}, 1, false), Mark(12, {190, 140, 260, 170}, 1, false),
                                        Mark(13, {90, 130, 110, 300})};
  std::vector<DrawnMark> next = first;
  next[1].look = 2;
  FrameDamage damage;
  FrameDamage::Plan plan;
  damage.Compare(first, kScreen, {}, true, plan);
  damage.Compare(next, kScreen, {}, true, plan);
  ASSERT_EQ(plan.clips.size(), 1u);
  EXPECT_TRUE(plan.clips[0].inner.Contains(first[2].bounds));
  EXPECT_TRUE(plan.clips[0].inner.Contains(first[3].bounds));
  EXPECT_FALSE(plan.clips[0].inner.Contains(first[4].bounds));
}

TEST(ClipGridTest, AClipInTheRenderersUnitsCoversWhatIsAskedAtAnyScale) {
  for (const ClipGrid grid : {ClipGrid{0, 0, 1, 1}, ClipGrid{41, 0, 1.1458333f, 1.1458333f},
                              ClipGrid{0, 7, 0.7583333f, 0.7583333f}}) {
    for (const PixelRect want : {PixelRect{41, 0, 42, 1}, PixelRect{100, 233, 177, 301}, PixelRect{60, 61, 600, 700}}) {
      const ClipGrid::Clip c = grid.Covering(want);
      EXPECT_TRUE(c.inner.Contains(want)) << grid.scaleX << ": " << want.x0 << ", " << want.y0;
      EXPECT_TRUE(c.outer.Contains(c.inner));
      // Where SDL puts the clip's edges, rounded either way, is between the two.
      const double x0 = grid.viewportX + c.x * double(grid.scaleX), x1 = x0 + c.w * double(grid.scaleX);
      EXPECT_LE(c.outer.x0, int(x0));
      EXPECT_GE(c.outer.x1, int(x1));
      // No more than a unit and a pixel past what was asked.
      EXPECT_LE(want.x0 - c.outer.x0, int(grid.scaleX) + 2);
      EXPECT_LE(c.outer.x1 - want.x1, int(grid.scaleX) + 2);
    }
  }
}

TEST(MergeRectsTest, OverlapsMergeThenTheCheapestPairs) {
  std::vector<PixelRect> rects = {{0, 0, 10, 10}, {5, 5, 15, 15}, {100, 0, 110, 10}, {120, 0, 130, 10},
                                  {0, 500, 10, 510}};
  MergeRects(rects, 2);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_TRUE(rects[0].Contains({0, 0, 15, 15}) || rects[1].Contains({0, 0, 15, 15}));
  for (const PixelRect& r : rects) EXPECT_FALSE(r.Contains({100, 0, 130, 10}) && r.Contains({0, 500, 10, 510}));
}

}  // namespace
}  // namespace hp
