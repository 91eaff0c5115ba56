// The score bar of the play scene and its star markers.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "level/level_data.h"
#include "platform/ui.h"
#include "ui/progress_bar_script.h"

namespace hp {
namespace {

// Checks the score bar's geometry and its filling in a running play scene. Marker positions are
// measured from the middle of the bar, so on a bar 300 wide they run from -150 to 150.
float MarkerX(ProgressBarScript& bar, const char* name) {
  return bar.gameObject().Find(name)->GetComponent<UiRect>()->position().x;
}

// The share is cut to whole percent before it is scaled: 1000 of 3000 gives 33, and 0.33 * 300 -
// 150 = -51. An exact third would give -50.
TEST(ProgressBar, StarMarkersSitAtTheirShareOfTheThirdStarInWholePercent) {
  struct Case {
    int star1, star2, star3;
    float x1, x2;
  } cases[] = {
      {1000, 2000, 3000, -51, 48},  // 33 % and 66 % of a bar 300 wide
      {0, 0, 0, -150, 150},         // no thresholds: the markers sit at the ends, no division by 0
      {1500, 3000, 3000, 0, 150},
  };
  auto game = testing::Playing(1);
  ASSERT_TRUE(game);
  game->RunFrames(2);
  ProgressBarScript* bar = ProgressBarScript::Instance.get();
  ASSERT_TRUE(bar);
  bar->gameObject().GetComponent<UiRect>()->SetSize({300, 10});
  for (const Case& c : cases) {
    LevelData::star1 = c.star1;
    LevelData::star2 = c.star2;
    LevelData::star3 = c.star3;
    bar->PrepareStars();
    EXPECT_FLOAT_EQ(MarkerX(*bar, "Star1"), c.x1) << c.star3;
    EXPECT_FLOAT_EQ(MarkerX(*bar, "Star2"), c.x2) << c.star3;
  }
}

// IsFull is more than a query: when it answers true it also sets the slider to 0. The clamped
// value must therefore be read before it is called, and a second call would not see a full bar.
TEST(ProgressBar, AFullBarEmptiesWhenAskedAndNeverShowsMoreThanFull) {
  auto game = testing::Playing(1);
  ASSERT_TRUE(game);
  game->RunFrames(2);
  ProgressBarScript* bar = ProgressBarScript::Instance.get();
  ASSERT_TRUE(bar);
  UiSlider& slider = *bar->slider;
  bar->UpdateDisplay(0.5f);
  bar->AddValue(0.25f);
  EXPECT_FLOAT_EQ(slider.value(), 0.75f * bar->maxWidth);
  EXPECT_FALSE(bar->IsFull());
  bar->AddValue(2);
  EXPECT_FLOAT_EQ(slider.value(), bar->maxWidth);
  EXPECT_TRUE(bar->IsFull());
  EXPECT_FLOAT_EQ(slider.value(), 0);
}

}  // namespace
}  // namespace hp
