// The two waiting bubbles: their colours, the refill and the swap.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "game_fixture.h"
#include "level/level_data.h"
#include "play/color_ball_script.h"
#include "play/game_play.h"
#include "shot_support.h"

namespace hp {
namespace {

using testing::Playing;

using testing::CatapultBubble;
using testing::Fire;
using testing::Flying;
using testing::Launchable;
using testing::SecondBubble;

// Both waiting bubbles in their boxes, neither on its way.
bool Resting(HeadlessGame& game) {
  GameObject* s = SecondBubble();
  // The null test on s comes before IsMoving, so an empty second box counts as not resting and
  // IsMoving is reached with a real bubble.
  return Launchable() && s && !game.engine().tweens().IsMoving(s) && !Grid::waitForAnim;
}

TEST(Supply, OneColourLeftFeedsOnlyThatColour) {
  auto game = Playing(1);
  ASSERT_GE(LevelData::colorsDict.size(), 3u) << "the palette offers more than red";
  for (const auto& child : game->engine().Find("-Ball")->children())
    if (!child->CompareTag("red")) game->engine().Destroy(child);
  ASSERT_TRUE(game->RunUntil(Launchable, 5));
  GameObject* waiting = CatapultBubble();
  // Blue is forced on the bubble because the supply may have dealt red already, and then the tag
  // check would pass without any recolouring.
  waiting->GetComponent<ColorBallScript>()->SetColor(BallColor::blue);
  game->RunFrames(1);
  EXPECT_EQ(waiting->tag(), "red") << "a catapult bubble of a colour gone from the board turns";
  EXPECT_EQ(waiting->GetComponent<ColorBallScript>()->mainColor, BallColor::red);

  std::set<std::string> fed;
  // The pointers serve for identity alone. insert().second is true at the first sight of a bubble,
  // so its tag is noted once, as it was when first found in a box, and the pointer is not followed
  // later, when the bubble may be gone.
  std::set<const GameObject*> seen;
  for (int shot = 0; shot < 4; ++shot) {
    Ref<GameObject> s = Fire(*game, {-1.0f + float(shot), 3});
    ASSERT_TRUE(Flying(s));
    // The condition records as well as waits: each evaluation looks at both boxes and so catches a
    // refill when it appears. It ends once a bubble is launchable and newBall is clear, so the
    // next Fire does not overlap this shot.
    ASSERT_TRUE(game->RunUntil([&] {
      for (GameObject* g : {CatapultBubble(), SecondBubble()})
        if (g && seen.insert(g).second) fed.insert(g->tag());
      return Launchable() && !mainscript::Instance->newBall;
    }, 10));
  }
  // The bubble in the second box at the first launch plus one refill for each of the four shots
  // makes five. Without this count a stalled supply could pass the colour check below.
  EXPECT_GE(seen.size(), 5u) << "new bubbles were made meanwhile";
  EXPECT_EQ(fed, std::set<std::string>{"red"});
}

TEST(Supply, SwapExchangesAndHoldsTheNewCatapultBubbleUntilItArrives) {
  auto game = Playing(1);
  ASSERT_TRUE(game->RunUntil([&] { return Resting(*game); }, 5));
  Ref<GameObject> c = CatapultBubble()->self();
  Ref<GameObject> s = SecondBubble()->self();
  ScriptAction swap;
  swap.kind = ScriptAction::Kind::kSwap;
  // Perform hands back an optional error text, so false here means that no error was reported.
  ASSERT_FALSE(game->Perform(swap)) << "the scene has a \"Change\" button";
  EXPECT_TRUE(CatapultBubble() == s.get());
  EXPECT_TRUE(SecondBubble() == c.get());
  EXPECT_FALSE(c->GetComponent<ball>()->newBall) << "the bubble leaving the catapult cannot be shot";
  testing::ReleaseAt(*game, {0, 3});
  EXPECT_FALSE(Flying(s)) << "the arriving bubble is still on its way";
  EXPECT_FALSE(Flying(c));
  // 0.3 s outlasts the exchange. The same release that was ignored above must launch s below, so
  // arrival is the one thing that has changed in between.
  game->RunSeconds(0.3);
  EXPECT_FALSE(Grid::waitForAnim);
  EXPECT_TRUE(s->GetComponent<ball>()->newBall);
  EXPECT_LT(Distance(s->position(), mainscript::Instance->boxCatapult->position()), 1e-3f);
  EXPECT_LT(Distance(c->position(), mainscript::Instance->boxSecond->position()), 1e-3f);
  testing::ReleaseAt(*game, {0, 3});
  EXPECT_TRUE(Flying(s)) << "once it has arrived it flies";
}

// Each case breaks one condition for a swap, asks for one and expects the same bubble in the
// catapult afterwards. Where the set-up itself changes that bubble, `before` is read again.
TEST(Supply, SwapWithoutTwoRestingBubblesDoesNothing) {
  enum class When { kSecondEmpty, kRightAfterALaunch, kDuringASwap, kPaused };
  for (When when : {When::kSecondEmpty, When::kRightAfterALaunch, When::kDuringASwap, When::kPaused}) {
    auto game = Playing(1);
    ASSERT_TRUE(game->RunUntil([&] { return Resting(*game); }, 5));
    GameObject* before = CatapultBubble();
    switch (when) {
      case When::kSecondEmpty:
        // This empties the box's reference and nothing more; the bubble that was in it is not
        // destroyed here.
        mainscript::Instance->boxSecond->GetComponent<Grid>()->busy = {};
        break;
      case When::kRightAfterALaunch:
      {
        Ref<GameObject> shot = Fire(*game, {0, 3});
        ASSERT_TRUE(Flying(shot));
        // The box names its next bubble before that bubble has arrived, so waiting for a pointer
        // other than the shot's stops in the middle of the move.
        ASSERT_TRUE(game->RunUntil([&] { return CatapultBubble() && CatapultBubble() != shot.get(); }, 1));
        before = CatapultBubble();  // the next one, on its way in
        ASSERT_TRUE(game->engine().tweens().IsMoving(before));
      }
        break;
      case When::kDuringASwap:
        mainscript::Instance->ChangeBoost();
        // Read after the first swap: the second call must leave this bubble in place, whereas a
        // second exchange would bring the original one back.
        before = CatapultBubble();
        break;
      case When::kPaused:
        GamePlay::SetGameStatus(GameState::Pause);
        break;
    }
    if (when == When::kPaused) {
      ScriptAction swap;  // the button itself refuses out of play
      swap.kind = ScriptAction::Kind::kSwap;
      ASSERT_FALSE(game->Perform(swap));
    } else {
      // Called directly, past the button, so that the refusal has to come from ChangeBoost itself.
      mainscript::Instance->ChangeBoost();
    }
    EXPECT_TRUE(CatapultBubble() == before) << "case " << int(when);
    if (when == When::kPaused) GamePlay::SetGameStatus(GameState::Playing);
    // Whatever happened, the supply goes on: a bubble can be launched again.
    EXPECT_TRUE(game->RunUntil(Launchable, 3)) << "supply stuck, case " << int(when);
    EXPECT_FALSE(Grid::waitForAnim);
  }
}

TEST(Supply, NoNewWaitingBubbleOnceTheMovesRunOut) {
  auto game = Playing(1);
  LevelData::SetLimitAmount(1);
  Ref<GameObject> shot = Fire(*game, {0, 3});
  ASSERT_TRUE(Flying(shot));
  ASSERT_TRUE(game->RunUntil([] { return LevelData::LimitAmount() <= 0; }, 5));
  // Counts by component and not by box, so a bubble made but not yet put in a box would show up
  // too.
  auto waiting = [&] { return game->engine().FindObjectsOfType<ball>().size(); };
  const std::size_t count = waiting();
  GameObject* second = SecondBubble();
  game->RunSeconds(3);
  EXPECT_EQ(waiting(), count) << "nothing new was made";
  EXPECT_TRUE(SecondBubble() == second);
}

// Fixture 78: a wheel whose spoke hangs from the hub down over the catapult, so a shot
// meets a board bubble as soon as it leaves. It stops and settles there at once; the box
// must still let it go, or no bubble could follow it and the game would wait for ever.
TEST(Supply, AShotStoppedAtOnceByAWheelOverTheCatapultStillMakesWayForTheNext) {
  auto game = Playing(78);
  const Vec3 catapult = mainscript::Instance->boxCatapult->position();
  bool covered = false;
  for (const auto& child : game->engine().Find("-Ball")->children())
    covered = covered || Distance(child->position(), catapult) < 0.6f;
  ASSERT_TRUE(covered) << "the spoke reaches the catapult";

  auto ended = [] { return GamePlay::GameStatus() == GameState::GameOver || GamePlay::GameStatus() == GameState::Win; };
  ScriptAction up;
  up.kind = ScriptAction::Kind::kShoot;
  up.y = 3;
  // Read once before the loop, because the amount falls as shots are spent and would shrink the
  // bound while the shots are being counted.
  const float moves = LevelData::LimitAmount();
  for (int shot = 1; shot <= moves && !ended(); ++shot) {
    const std::optional<std::string> error = game->Perform(up);
    // An error is accepted once the level has ended. The message may dereference error, since it
    // is built only when the assertion fails, and then error holds a text.
    ASSERT_TRUE(!error || ended()) << "shot " << shot << ": " << *error;
  }
  EXPECT_EQ(game->shotsFired(), int(moves)) << "every move was played";
  EXPECT_TRUE(game->RunToStableEnd(60));
  EXPECT_TRUE(ended()) << "the level ends";
}

}  // namespace
}  // namespace hp
