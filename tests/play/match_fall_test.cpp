// Colour matching, the paced pop sequence and the loose-bubble sweep, on small fixture
// boards: a bubble is settled into a cell as a shot would be and then resolved.
#include <gtest/gtest.h>

#include <cmath>

#include "creatures/pot.h"
#include "game_fixture.h"
#include "settle.h"
#include "play/creator_ball.h"
#include "play/grid.h"
#include "level/layers.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/lock_level_rounded.h"
#include "play/main_script.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace hp {
namespace {

using testing::OpenPlaying;
using testing::ResolveShot;
using testing::SettleShot;

// Bubbles whose pop has begun to show; a matched group leaves the board at once but pops in turn.
int Popped(HeadlessGame& game) {
  int n = 0;
  for (const auto& child : game.engine().Find("-Ball")->children())
    if (const SpriteRenderer* look = child->GetComponent<SpriteRenderer>(); look && !look->enabled()) ++n;
  return n;
}

// A score of 60 is 5 k (k + 1) for k = 3. A score of 0 in the table marks a miss, and the checks
// below branch on it.
TEST(Matching, GroupsOfThreePopAndScoreSmallerOnesMiss) {
  struct Case {
    const char* what;
    int row, col;
    BallColor color;
    int group, score, combo;
  } cases[] = {
      {"a chain reached only through a neighbour", 3, 1, BallColor::red, 3, 60, 1},
      {"two touching bubbles beside the shot, each popped once", 3, 4, BallColor::green, 3, 60, 1},
      {"a pair is a miss", 3, 8, BallColor::red, 2, 0, 0},
      {"a lone bubble is a miss", 3, 6, BallColor::violet, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = OpenPlaying(41);
    ASSERT_TRUE(game);
    mainscript& m = *mainscript::Instance;
    m.SetComboCount(0);
    // Taken before the shot is settled, because SettleShot adds a bubble. A match of three
    // therefore ends at bubbles - 2, and a miss at bubbles + 1.
    const int bubbles = game->engine().Find("-Ball")->childCount();
    const int bounces = m.bounceCounter;
    ball& shot = SettleShot(*game, c.row, c.col, c.color);
    ResolveShot(shot);
    // No frame has run since ResolveShot, so the group must be found and counted inside that call.
    // A miss still leaves its group size here, 1 or 2.
    EXPECT_EQ(m.countOfPreparedToDestroy, c.group);
    EXPECT_EQ(m.ComboCount(), c.combo);
    EXPECT_EQ(m.bounceCounter, c.score ? 0 : bounces + 1);
    game->RunSeconds(2);
    EXPECT_EQ(mainscript::score, c.score);
    const int popped = c.score ? c.group : 0;
    EXPECT_EQ(game->engine().Find("-Ball")->childCount(), bubbles + 1 - popped) << "popped bubbles are gone";
  }
}

TEST(Matching, ABigGroupPopsTwentyAtOnceThenOnePerFrameAndScoresOnce) {
  auto game = OpenPlaying(43);
  ASSERT_TRUE(game);
  ball& shot = SettleShot(*game, 4, 0, BallColor::red);
  ResolveShot(shot);
  EXPECT_EQ(mainscript::Instance->countOfPreparedToDestroy, 25);
  EXPECT_EQ(Popped(*game), 20) << "the first twenty pop in the frame of the match";
  // Twenty of the 25 have popped, so frames 1 to 5 bring the count to 21, 22 and on to 25. The
  // score must still be 0 in the frame of the last pop.
  for (int frame = 1; frame <= 5; ++frame) {
    game->RunFrames(1);
    EXPECT_EQ(Popped(*game), 20 + frame);
    EXPECT_EQ(mainscript::score, 0) << "the score is shown once, at the end";
  }
  game->RunFrames(1);
  EXPECT_EQ(mainscript::score, 3250) << "5 k (k + 1) for k = 25";
  int shown = 0;
  // Adds 1 for a text that reads exactly 3250, so a score label for every bubble would show up as
  // a larger count.
  for (TextMesh* t : game->engine().FindObjectsOfType<TextMesh>()) shown += t->text() == "3250";
  EXPECT_EQ(shown, 1);
}

// The shot pops first and is gone 1.1 s later; a group this big is still popping then.
TEST(Matching, AGroupThatOutlivesItsShotStillPopsWholeAndScores) {
  auto game = OpenPlaying(44);
  ASSERT_TRUE(game);
  ball& shot = SettleShot(*game, 10, 0, BallColor::red);
  // The shot is destroyed while this test runs, which leaves the plain reference dangling. The Ref
  // turns false instead and can still be checked.
  const Ref<GameObject> shotRef = shot.gameObject().self();
  ResolveShot(shot);
  ASSERT_EQ(mainscript::Instance->countOfPreparedToDestroy, 100);
  // After the first twenty, the other 80 take a frame apiece. The score appears once they are
  // done, so a positive score marks the end of the sequence.
  ASSERT_TRUE(game->RunUntil([] { return mainscript::score > 0; }, 3));
  EXPECT_FALSE(shotRef) << "the shot went before the group finished";
  EXPECT_EQ(mainscript::score, 50500) << "5 k (k + 1) for k = 100";
  // The last bubbles to pop need their own 1.1 s before they leave the board.
  game->RunSeconds(1.5);
  int red = 0;
  for (const auto& child : game->engine().Find("-Ball")->children()) red += child->CompareTag("red");
  EXPECT_EQ(red, 0);
}

// Fixture 45's top row starts "red red _ green": a shot below the pair pops three. A second
// red shot in the gap beside the pair, made while the pair pops or is still fading, is a lone
// bubble: it scores nothing, breaks the combo and stays.
TEST(Matching, APoppingGroupIsNoLongerPartOfTheBoard) {
  for (const int later : {1, 2, 3, 10, 40, 65}) {
    SCOPED_TRACE("second shot " + std::to_string(later) + " frames later");
    auto game = OpenPlaying(45);
    ASSERT_TRUE(game);
    mainscript& m = *mainscript::Instance;
    ResolveShot(SettleShot(*game, 1, 0, BallColor::red));
    ASSERT_EQ(m.countOfPreparedToDestroy, 3);
    game->RunFrames(later);
    ball& second = SettleShot(*game, 0, 2, BallColor::red);
    const Ref<GameObject> stays = second.gameObject().self();
    ResolveShot(second);
    EXPECT_EQ(m.countOfPreparedToDestroy, 1);
    game->RunSeconds(2);
    EXPECT_EQ(mainscript::score, 60);
    EXPECT_EQ(m.ComboCount(), 0);
    ASSERT_TRUE(stays);
    EXPECT_EQ(stays->layer(), layer::kBall) << "the second shot hangs from the top";
  }
}

// Fixture 44's group of 100 pops one bubble a frame after the first twenty; a second red shot
// beside it at any moment of that joins none of them, and each bubble scores once.
TEST(Matching, ABubbleOfAGroupStillPoppingIsScoredOnce) {
  for (const int later : {1, 5, 30, 60}) {
    SCOPED_TRACE("second shot " + std::to_string(later) + " frames later");
    auto game = OpenPlaying(44);
    ASSERT_TRUE(game);
    for (Pot* pot : game->engine().FindObjectsOfType<Pot>()) pot->score = 0;  // points of pops only
    mainscript& m = *mainscript::Instance;
    ResolveShot(SettleShot(*game, 10, 0, BallColor::red));
    game->RunFrames(later);
    ResolveShot(SettleShot(*game, 10, 10, BallColor::red));
    EXPECT_EQ(m.countOfPreparedToDestroy, 1);
    game->RunSeconds(4);
    EXPECT_EQ(mainscript::score, 50500) << "5 k (k + 1) for k = 100, once";
    EXPECT_EQ(m.ComboCount(), 0);
  }
}

TEST(Matching, PoppedTopRowBubblesLeaveTargetStarsThatCount) {
  auto game = OpenPlaying(42);
  ASSERT_TRUE(game);
  mainscript& m = *mainscript::Instance;
  const int before = m.TargetCounter;
  // Beside the top row, all blue and all targets: the shot joins the whole row.
  ball& shot = SettleShot(*game, 1, 0, BallColor::blue);
  ResolveShot(shot);
  EXPECT_EQ(m.countOfPreparedToDestroy, 12);
  int stars = 0;
  // Adding up over several frames would count a living star again, so the loop ends at the first
  // frame that shows any. The group of 12 fits within the twenty that pop at once, so its stars
  // come together.
  for (int frame = 0; frame < 30; ++frame) {
    game->RunFrames(1);
    for (GameObject* g : game->engine().FindAllWithTag("Untagged")) stars += g->name() == "TargetStar";
    if (stars) break;
  }
  // The twelfth bubble of the group is the shot, which is no target and leaves no star.
  EXPECT_EQ(stars, 11) << "one star for each popped target";
  game->RunSeconds(3);
  EXPECT_EQ(m.TargetCounter, before + 11) << "and each is counted";
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Win) << "six of them win a star level";
}

TEST(Falling, AGroupHangingOnlyThroughThePoppedBubblesFallsAfterTheWait) {
  auto game = OpenPlaying(42);
  ASSERT_TRUE(game);
  Engine& e = game->engine();
  creatorBall& builder = *creatorBall::Instance;
  GameObject* centre = builder.GetSquare(4, 4)->GetComponent<Grid>()->Busy();
  ASSERT_NE(centre, nullptr);
  // Collected before the shot, because a falling bubble loses its parent and could no longer be
  // found under "-Ball".
  BallList greens;
  for (const auto& child : e.Find("-Ball")->children())
    if (child->CompareTag("green")) greens.push_back(child);
  ASSERT_EQ(greens.size(), 7u);

  ball& shot = SettleShot(*game, 2, 5, BallColor::red);
  mainscript::Instance->connectNearBallsGlobal();
  EXPECT_EQ(centre->GetComponent<ball>()->nearBalls.size(), 7u) << "the centre's list is full";
  ResolveShot(shot);
  // The two looks, 0.5 s and 1.5 s after the match, lie on either side of the wait. By the second
  // one the popped reds are gone too, so the blue row is what remains under "-Ball".
  game->RunSeconds(0.5);
  for (const auto& g : greens) EXPECT_EQ(g->layer(), layer::kBall) << "nothing falls before the wait";
  game->RunSeconds(1.0);
  for (const auto& g : greens) {
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->GetComponent<ball>()->falling);
    EXPECT_EQ(g->layer(), layer::kFalling);
    EXPECT_EQ(g->parentPtr(), nullptr);
  }
  for (const auto& child : e.Find("-Ball")->children())
    EXPECT_TRUE(child->CompareTag("blue")) << "the top row still hangs";
  EXPECT_EQ(mainscript::Instance->newBall, nullptr) << "the sweep allows the next shot";
}

// A bubble held on the board rests; let go, it is gone once below the field; in a won level
// every bubble drifts, held ones too.
TEST(Falling, ALetGoBubbleGoesBelowTheFieldAndAWonLevelsBubblesDrift) {
  auto game = OpenPlaying(42);
  ASSERT_TRUE(game);
  Engine& e = game->engine();
  Ref<GameObject> held, dropped;
  for (const auto& child : e.Find("-Ball")->children()) {
    if (!held && child->CompareTag("blue")) held = child;
    if (!dropped && child->CompareTag("green")) dropped = child;
  }
  ASSERT_TRUE(held && dropped);
  const Vec3 at = held->position();
  game->RunSeconds(0.5);
  EXPECT_EQ(held->position().x, at.x) << "a held bubble rests";

  // Without a parent the bubble counts as let go. The two heights lie on either side of the
  // removal line: -15 stays, -16.5 goes.
  dropped->SetParent({}, true);
  dropped->SetPosition({0, -15, 0});
  game->RunFrames(2);
  ASSERT_TRUE(dropped) << "above the line it stays";
  dropped->SetPosition({0, -16.5f, 0});
  game->RunFrames(2);
  EXPECT_FALSE(dropped) << "below the field it is removed";

  // The status is set directly, so no stars have to be earned. The held bubble keeps its parent,
  // which shows that the drift does not depend on being let go.
  GamePlay::SetGameStatus(GameState::Win);
  game->RunFrames(10);
  ASSERT_TRUE(held);
  EXPECT_GT(held->position().x, at.x) << "won, it drifts to the right";
}

TEST(Falling, ASweepAfterAMissStillMovesTheField) {
  auto game = OpenPlaying(41);
  ASSERT_TRUE(game);
  Engine& e = game->engine();
  GameObject* meshes = e.Find("-Meshes");
  float lowest = 100;
  for (const auto& child : e.Find("-Ball")->children()) lowest = std::min(lowest, child->position().y);
  // With the lowest bubble at y = 2 the shift would be -1 - 2 = -3. It comes before SettleShot,
  // which reads the cell's position when it creates the bubble.
  meshes->Translate({0, -1.0f - lowest, 0});
  creatorBall& builder = *creatorBall::Instance;
  const std::size_t cells = builder.squares.size();
  // The same lone bubble as in the first test's last case: nothing pops, yet the field must still
  // move.
  ball& shot = SettleShot(*game, 3, 6, BallColor::violet);
  ResolveShot(shot);
  EXPECT_EQ(mainscript::Instance->ComboCount(), 0);
  game->RunSeconds(3);
  EXPECT_EQ(builder.squares.size(), cells + 11) << "the low field added a row and rose";
  EXPECT_TRUE(shot.gameObject().activeInHierarchy()) << "the missed shot stays on the board";
}

// Fixture 77: a wheel whose spoke reaches some 35 above its hub and ends in a wide block.
// Turned a little clockwise, the block stands over the right wall; cut from the hub, it
// falls while two bubbles keep the level going. Every bubble of it must leave the field:
// one that bounced on a wall's top for ever would keep the run from coming to rest.
TEST(Falling, BubblesLetGoHighAboveAWallStillLeaveTheField) {
  auto game = OpenPlaying(77);
  ASSERT_TRUE(game);
  Engine& e = game->engine();
  GameObject& wheel = *e.Find("-Meshes");
  LockLevelRounded::Instance->Rotate({}, wheel.position() + Vec3{-0.67f, -1.16f, 0});
  game->RunSeconds(12);
  const GameObject& wall = *e.Find("RightWall");
  const float halfWidth = wall.GetComponent<BoxCollider2D>()->size().x / 2;
  int overWall = 0;
  for (const auto& child : e.Find("-Ball")->children())
    overWall += std::abs(child->position().x - wall.position().x) < halfWidth;
  ASSERT_GE(overWall, 5) << "the block stands over the wall";

  ResolveShot(SettleShot(*game, 65, 4, BallColor::blue));
  game->RunSeconds(5);
  ASSERT_EQ(GamePlay::GameStatus(), GameState::Playing) << "the hub still holds two bubbles";
  EXPECT_TRUE(game->RunToStableEnd(120)) << "the run comes to rest";
  for (GameObject* left : e.FindAllWithTag("Ball"))
    ADD_FAILURE() << "still falling at " << left->position().x << ", " << left->position().y;
}
}  // namespace
}  // namespace hp
