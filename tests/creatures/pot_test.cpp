// Pots below the field: a caught bubble bursts at once and pays the pot's value, doubled
// while the combo is 6 or more; landing sounds are rate limited, payouts never.
#include <gtest/gtest.h>

#include "creatures/pot.h"
#include "creatures_fixture.h"
#include "ui/sound_base.h"

namespace hp {
namespace {

using testing::Audio;
using testing::DropBubble;
using testing::OpenPlay;
using testing::PayoutsShown;

// Pots are told apart only by the value they pay, so the first one with a matching score is
// returned.
Pot& PotPaying(HeadlessGame& game, int score) {
  for (Pot* p : game.engine().FindObjectsOfType<Pot>())
    if (p->score == score) return *p;
  // ADD_FAILURE marks the test failed without leaving it, and a reference has to be returned, so
  // the caller carries on with another pot. That fallback needs at least one Pot in the scene.
  ADD_FAILURE() << "no pot pays " << score;
  return *game.engine().FindObjectOfType<Pot>();
}

// Runs until the score moves; false when it did not within the time.
bool RunUntilPaid(HeadlessGame& game, double seconds) {
  // The baseline is taken on entry, so call this after the bubble is dropped but before it lands.
  // A payout made earlier is already in the baseline and would not count.
  const int before = mainscript::score;
  return game.RunUntil([&] { return mainscript::score != before; }, seconds);
}

// Combos 5 and 6 stand on either side of the threshold: at 5 the pot worth 100 pays 100, at 6 it
// pays 200. Combo 9 shows that the value is doubled once and does not grow further.
TEST(Pot, PaysItsValueAndDoublesItWithTheLabelFromComboSix) {
  struct Case {
    int combo;
    const char* label;
    int pays;
  } cases[] = {{0, "100", 100}, {5, "100", 100}, {6, "200", 200}, {9, "200", 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combo);
    auto game = OpenPlay();
    ASSERT_TRUE(game);
    mainscript::Instance->SetComboCount(c.combo);
    Pot& pot = PotPaying(*game, 100);
    // The label is read only after a frame has run with the new combo.
    game->RunFrames(1);
    EXPECT_EQ(pot.label->text(), c.label);
    const int before = mainscript::score;
    // The bubble falls 0.2 off the pot's centre. The payout is later expected exactly above the
    // pot, within 1e-4, so a number placed at the bubble's own position would fail.
    DropBubble(pot.gameObject().position() + Vec3{0.2f, 1.5f, 0});
    ASSERT_TRUE(RunUntilPaid(*game, 2));
    EXPECT_EQ(mainscript::score - before, c.pays);
    EXPECT_EQ(PayoutsShown(*game, std::to_string(c.pays)), 1);
    // The newest payout is the last child of CanvasScore. It is looked at straight after the
    // landing, before more frames run.
    GameObject* shown = game->engine().Find("CanvasScore")->children().back().get();
    EXPECT_NEAR(Distance(shown->position(), pot.gameObject().position() + Vec3{0, 1, 0}), 0, 1e-4);
  }
  // A broken combo brings the labels back.
  auto game = OpenPlay();
  mainscript::Instance->SetComboCount(6);
  mainscript::Instance->SetComboCount(0);
  game->RunFrames(1);
  EXPECT_EQ(PotPaying(*game, 100).label->text(), "100");
}

TEST(Pot, FiveLandingsAtOnceAllPayButOnlyThreeSound) {
  auto game = OpenPlay();
  ASSERT_TRUE(game);
  Pot& pot = PotPaying(*game, 100);
  const Vec3 above = pot.gameObject().position() + Vec3{0, 1.5f, 0};
  // Five bubbles 0.3 apart start at the same height, so they land close enough together to fall
  // into one sound window.
  for (float dx : {-0.6f, -0.3f, 0.0f, 0.3f, 0.6f}) DropBubble(above + Vec3{dx, 0, 0});
  // Cleared after the drops, so that the count below holds landing sounds only.
  Audio(*game).Clear();
  const int before = mainscript::score;
  ASSERT_TRUE(RunUntilPaid(*game, 2));
  // RunUntilPaid returns at the first payout; the extra 0.1 s lets the other bubbles land before
  // the totals are compared.
  game->RunSeconds(0.1);
  const AudioClip& pops = SoundBase::Instance->pops;
  EXPECT_EQ(mainscript::score - before, 500);
  EXPECT_EQ(PayoutsShown(*game, "100"), 5);
  EXPECT_EQ(Audio(*game).CountOf(pops), 3);
  // Every splash rises from the same spot above the pot, wherever the bubble touched it.
  int splashes = 0;
  // Splashes are looked for among the root objects, so one made as a child of the pot would not be
  // counted.
  for (GameObject* g : game->engine().RootObjects())
    if (g->name() == "Splash") {
      ++splashes;
      EXPECT_NEAR(Distance(g->position(), pot.gameObject().position() + Vec3{-0.35f, 0.9f, 0}), 0, 1e-4);
    }
  EXPECT_EQ(splashes, 5);

  // Once the window has closed, a landing sounds again; the splashes are gone after 2 s.
  game->RunSeconds(0.3);
  DropBubble(above);
  ASSERT_TRUE(RunUntilPaid(*game, 2));
  // The audio log was not cleared in between: the three sounds from before plus this one make 4.
  EXPECT_EQ(Audio(*game).CountOf(pops), 4);
  // Counted from the last landing, so this outlasts the newest splash as well as the first five.
  game->RunSeconds(2.1);
  for (GameObject* g : game->engine().RootObjects()) EXPECT_NE(g->name(), "Splash");
}

TEST(Pot, ABubbleTouchingTwoPotsIsGoneInThatFrameAndPaysOnce) {
  auto game = OpenPlay();
  ASSERT_TRUE(game);
  GameObject* left = game->engine().Find("Pot1");
  GameObject* right = game->engine().Find("Pot2");
  // Halfway between the two pots, where a falling bubble can touch both at once.
  const Vec3 seam = (left->position() + right->position()) * 0.5f;
  Ref<GameObject> bubble = DropBubble(seam + Vec3{0, 1.5f, 0});
  const int before = mainscript::score;
  // Steps one frame at a time instead of using RunUntilPaid, so the bubble is known to exist
  // before each frame and can be checked right after the one that paid. The limit of 120 frames
  // ends the loop if nothing is ever paid.
  for (int frame = 0; frame < 120 && mainscript::score == before; ++frame) {
    ASSERT_TRUE(bubble) << "gone before it paid";
    game->RunFrames(1);
  }
  ASSERT_NE(mainscript::score, before);
  EXPECT_FALSE(bubble) << "removed in the frame it landed";
  const int paid = mainscript::score - before;
  // Which of the two pots catches the bubble is left open; the amount only has to be the value of
  // one of them, not their sum.
  EXPECT_TRUE(paid == left->GetComponent<Pot>()->score || paid == right->GetComponent<Pot>()->score) << paid;
  game->RunSeconds(1);
  EXPECT_EQ(mainscript::score - before, paid) << "no second pot pays for it";
}

TEST(Pot, OnlyBubblesAreCaught) {
  auto game = OpenPlay();
  ASSERT_TRUE(game);
  Pot& pot = PotPaying(*game, 100);
  Ref<GameObject> stone = game->engine().CreateObject("stone");
  // The stone gets a falling layer, a body and a round collider, so it drops onto the pot and
  // collides with it. It is just not a bubble.
  stone->SetLayer(layer::kFalling);
  stone->SetPosition(pot.gameObject().position() + Vec3{0, 1.5f, 0});
  stone->AddComponent<Rigidbody2D>();
  stone->AddComponent<CircleCollider2D>().SetRadius(0.3f);
  const int before = mainscript::score;
  game->RunSeconds(1);
  EXPECT_EQ(mainscript::score, before);
  // The reference must still hold: the pot may neither pay for the stone nor remove it.
  ASSERT_TRUE(stone);
  EXPECT_GT(stone->position().y, pot.gameObject().position().y) << "it rests on the pot";
}

}  // namespace
}  // namespace hp
