// The colour-blind marks: on by default, off from the settings menu for every bubble at once.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "play/color_ball_script.h"
#include "platform/render.h"

namespace hp {
namespace {

// Counts the bubbles under -Ball whose sprite name ends in _plain, then uses that count to check
// the settings toggle in both directions. The test compares it with the number of all children of
// -Ball, so a single bubble left marked fails it.
int Plain(HeadlessGame& game) {
  int n = 0;
  // The length is tested before compare, since size() - 6 would wrap round on a shorter name and
  // compare would throw.
  for (const auto& child : game.engine().Find("-Ball")->children())
    if (const SpriteRenderer* s = child->GetComponent<SpriteRenderer>())
      n += s->sprite().size() > 6 && s->sprite().compare(s->sprite().size() - 6, 6, "_plain") == 0;
  return n;
}

TEST(ColourMarks, TheSettingsToggleTakesTheMarksOffEveryBubbleAndBack) {
  auto game = testing::Playing(1);
  ASSERT_TRUE(game);
  const int bubbles = int(game->engine().Find("-Ball")->children().size());
  EXPECT_EQ(Plain(*game), 0) << "marks are on at first";
  ScriptAction a;
  a.kind = ScriptAction::Kind::kBack;
  ASSERT_FALSE(game->Perform(a));
  game->RunSeconds(0.5);
  a.kind = ScriptAction::Kind::kTap;
  a.text = "Canvas/MenuSettings/ColourMarks";
  ASSERT_FALSE(game->Perform(a));
  EXPECT_EQ(Plain(*game), bubbles);
  EXPECT_EQ(game->engine().settings().GetInt(ColorBallScript::kNoMarksKey), 1) << "kept for the next start";
  ASSERT_FALSE(game->Perform(a));
  EXPECT_EQ(Plain(*game), 0);
}

}  // namespace
}  // namespace hp
