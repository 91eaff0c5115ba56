// The cell's occupant setter and the supply boxes.
#include <gtest/gtest.h>

#include <climits>

#include "game_fixture.h"
#include "play/creator_ball.h"
#include "play/grid.h"
#include "level/level_data.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace hp {
namespace {

TEST(Grid, SortingOrderFollowsTheHeight) {
  // The orders fit 100 / (y + 10) cut to a whole number: y = 5 gives 100 / 15 = 6.67, so 6, and
  // -9.5 gives 100 / 0.5 = 200. Lower bubbles are drawn over higher ones. At -10 the divisor is
  // zero and the expected result is INT_MIN.
  struct Case {
    float y;
    int order;
  } cases[] = {{0, 10}, {5, 6}, {-5, 20}, {-9.5f, 200}, {-10, INT_MIN}};
  for (const Case& c : cases) EXPECT_EQ(Grid::SortingOrderFor(c.y), c.order) << "y = " << c.y;
}

TEST(Grid, BusySetterKeepsDrawingOrderAndBackLink) {
  Engine engine;
  auto cell = engine.CreateObject("Mesh");
  cell->SetPosition({0, 0, 0});
  Grid& grid = cell->AddComponent<Grid>();
  // Each bubble starts with order 3, a value the cases here never get from the setter, so an
  // untouched order can be recognised.
  auto make = [&](const char* tag) {
    auto b = engine.CreateObject("ball");
    b->SetTag(tag);
    b->AddComponent<SpriteRenderer>().SetSortingOrder(3);
    b->AddComponent<ball>();
    return b;
  };
  auto plain = make("red");
  grid.SetBusy(plain);
  EXPECT_EQ(plain->GetComponent<SpriteRenderer>()->sortingOrder(), 10);
  EXPECT_TRUE(plain->GetComponent<ball>()->mesh == cell);
  EXPECT_TRUE(grid.busy == plain);

  auto centre = make("centerball");
  cell->SetPosition({0, 5, 0});
  grid.SetBusy(centre);
  // At this height the rule for plain bubbles gives 6; the centre gets 100 instead.
  EXPECT_EQ(centre->GetComponent<SpriteRenderer>()->sortingOrder(), 100);

  auto unsorted = make("blue");
  // NotSorting makes the setter skip both the drawing order and the link back to the cell. The
  // bubble is still registered as the occupant.
  unsorted->GetComponent<ball>()->NotSorting = true;
  grid.SetBusy(unsorted);
  EXPECT_EQ(unsorted->GetComponent<SpriteRenderer>()->sortingOrder(), 3);
  EXPECT_TRUE(unsorted->GetComponent<ball>()->mesh == nullptr);
  EXPECT_TRUE(grid.busy == unsorted);

  grid.SetBusy({});
  EXPECT_EQ(grid.Busy(), nullptr);
}

// Any name other than "catapult" selects the second box. The result is null while the box is
// empty.
GameObject* Occupant(const char* box) {
  mainscript* m = mainscript::Instance.get();
  GameObject* b = box == std::string("catapult") ? m->boxCatapult.get() : m->boxSecond.get();
  return b->GetComponent<Grid>()->Busy();
}

TEST(Grid, SupplyFillsOnlyWhilePlayingWithMovesLeft) {
  auto game = testing::StartFixture(1);
  ASSERT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::PreTutorial; }, 5));
  // Ten frames are ample for a box to feed, since a single frame does it once feeding is allowed.
  game->RunFrames(10);
  EXPECT_EQ(Occupant("second"), nullptr) << "no bubble before play starts";
  ASSERT_TRUE(game->CloseGoalPanel());
  // Leaves time for the first bubble to travel to the catapult and for the second box to be filled
  // again.
  game->RunSeconds(1);
  GameObject* ready = Occupant("catapult");
  ASSERT_NE(ready, nullptr);
  EXPECT_TRUE(ready->GetComponent<ball>()->newBall) << "arrived: may be launched";
  EXPECT_EQ(ready->layer(), 17);
  EXPECT_NE(Occupant("second"), nullptr) << "the next one waits beside it";
  // Waiting bubbles take colours that are on the board.
  EXPECT_TRUE(ready->tag() == "blue" || ready->tag() == "green" || ready->tag() == "red");
}

TEST(Grid, NoMovesLeftMeansNoNewBubbles) {
  auto game = testing::StartFixture(1);
  ASSERT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::PreTutorial; }, 5));
  // A state in which the box would feed and the level does not end on moves.
  GamePlay::SetGameStatus(GameState::WaitForTarget2);
  LevelData::SetLimitAmount(0);
  game->RunSeconds(1);
  EXPECT_EQ(Occupant("second"), nullptr);
  EXPECT_EQ(Occupant("catapult"), nullptr);
  // The state is unchanged, so the bubble that appears now shows that the missing moves alone had
  // held the supply back.
  LevelData::SetLimitAmount(1);
  game->RunFrames(1);
  EXPECT_NE(Occupant("second"), nullptr) << "with a move left it feeds in this state";
}

TEST(Grid, BoxesLetGoOfBubblesThatMovedAway) {
  // The limit depends on the object's name: boxSecond lets go somewhere between 0.8 and 1.0,
  // boxFirst between 1.9 and 2.1. An ordinary cell such as Mesh12 keeps its occupant even 50 units
  // away.
  struct Case {
    const char* box;
    float distance;
    bool kept;
  } cases[] = {{"boxSecond", 0.8f, true}, {"boxSecond", 1.0f, false}, {"boxFirst", 1.9f, true},
               {"boxFirst", 2.1f, false}, {"Mesh12", 50.0f, true}};
  for (const Case& c : cases) {
    Engine engine;
    auto box = engine.CreateObject(c.box);
    Grid& grid = box->AddComponent<Grid>();
    auto b = engine.CreateObject("ball");
    b->AddComponent<ball>();
    b->SetPosition({0, c.distance, 0});
    // Written to the field directly, past the setter, so that only the frame below can change it.
    grid.busy = b;
    engine.RunFrame();
    EXPECT_EQ(grid.Busy() != nullptr, c.kept) << c.box << " at " << c.distance;
  }
}

TEST(Grid, ABubbleTouchingACellWithCollidersOnBecomesItsOccupant) {
  Engine engine;
  auto cell = engine.CreateObject("Mesh1");
  cell->SetLocalScale({0.67f, 0.58f, 1});
  Grid& grid = cell->AddComponent<Grid>();
  cell->AddComponent<BoxCollider2D>();
  auto stranger = engine.CreateObject("rock");
  stranger->SetPosition({0, 0.1f, 0});
  stranger->AddComponent<CircleCollider2D>().SetRadius(0.3f);
  // Without gravity the body stays 0.1 from the cell's centre and keeps touching it through all
  // the frames.
  stranger->AddComponent<Rigidbody2D>().gravityScale = 0;
  for (int i = 0; i < 5; ++i) engine.RunFrame();
  EXPECT_EQ(grid.Busy(), nullptr) << "only bubbles are taken";
  engine.Destroy(stranger);
  // Place, radius and gravity are the same as the rock's and there is no ball component, so the
  // name is what marks this one as a bubble.
  auto shot = engine.CreateObject("ball12");
  shot->SetPosition({0, 0.1f, 0});
  shot->AddComponent<CircleCollider2D>().SetRadius(0.3f);
  shot->AddComponent<Rigidbody2D>().gravityScale = 0;
  for (int i = 0; i < 5; ++i) engine.RunFrame();
  EXPECT_EQ(grid.Busy(), shot.get());
}

TEST(Grid, WaitingBubblesTakeBoardColoursOnlyWhilePlaying) {
  auto game = testing::StartFixture(1);
  ASSERT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::PreTutorial; }, 5));
  // Pretend yellow is on the board: out of play the level's palette decides instead.
  mainscript::colorsDict = {{0, BallColor::yellow}};
  // colorsDict holds nothing but yellow, so a bubble coloured from it would be yellow every time.
  // Thirty draws make it unlikely that a random pick hides a mistake.
  for (int i = 0; i < 30; ++i) {
    GameObject* b = creatorBall::Instance->createBall({0, -5, 0}, BallColor::random, true);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->tag(), "yellow");
    EXPECT_EQ(b->layer(), 17);
    game->engine().Destroy(b);
  }
}

TEST(Grid, SwapFlagHoldsTheCatapult) {
  auto game = testing::StartFixture(1);
  ASSERT_TRUE(game->CloseGoalPanel());
  // The flag is static and shared by all grids, so it must be down again when the test ends or
  // later games would not fill their catapult.
  Grid::waitForAnim = true;
  game->RunSeconds(1);
  EXPECT_EQ(Occupant("catapult"), nullptr) << "an empty catapult does not pull while the flag is up";
  Grid::waitForAnim = false;
  game->RunSeconds(1);
  GameObject* ready = Occupant("catapult");
  ASSERT_NE(ready, nullptr);
  // A launched bubble stays registered while the flag is up, and is let go after.
  Grid::waitForAnim = true;
  // Marks the bubble as launched without moving it, so distance cannot be the reason the box lets
  // go.
  ready->GetComponent<ball>()->setTarget = true;
  game->RunFrames(3);
  EXPECT_EQ(Occupant("catapult"), ready);
  Grid::waitForAnim = false;
  game->RunFrames(1);
  // The box may be empty or may already hold the next bubble; either way it is no longer this one.
  EXPECT_NE(Occupant("catapult"), ready);
}

}  // namespace
}  // namespace hp
