// The cell's occupant setter and the supply boxes.
#include <gtest/gtest.h>

#include <climits>

#include "game_fixture.h"
#include "level/grid.h"
#include "level/level_data.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/render.h"

namespace hp {
namespace {

// The expected values fit 100 / (y + 10) cut to a whole number: y = 5 gives 100 / 15 = 6.67, so 6,
// and y = -9.5 gives 100 / 0.5 = 200. At y = -10 the divisor would be zero, and INT_MIN is
// expected.
TEST(Grid, SortingOrderFollowsTheHeight) {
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
  // Every ball starts at sorting order 3, a value none of the cell heights used here produces, so
  // an untouched order can be told from a computed one.
  auto make = [&](const char* tag) {
    auto b = engine.CreateObject("ball");
    b->SetTag(tag);
    b->AddComponent<SpriteRenderer>().sortingOrder = 3;
    b->AddComponent<ball>();
    return b;
  };
  auto plain = make("red");
  grid.SetBusy(plain);
  EXPECT_EQ(plain->GetComponent<SpriteRenderer>()->sortingOrder, 10);
  EXPECT_TRUE(plain->GetComponent<ball>()->mesh == cell);
  EXPECT_TRUE(grid.busy == plain);

  auto centre = make("centerball");
  // At y = 5 an ordinary ball would get order 6, so the 100 below can only come from the
  // centerball tag.
  cell->SetPosition({0, 5, 0});
  grid.SetBusy(centre);
  EXPECT_EQ(centre->GetComponent<SpriteRenderer>()->sortingOrder, 100);

  auto unsorted = make("blue");
  // With NotSorting set, the setter leaves both the drawing order and the ball's link to its cell
  // alone, yet the cell still records the ball as its occupant.
  unsorted->GetComponent<ball>()->NotSorting = true;
  grid.SetBusy(unsorted);
  EXPECT_EQ(unsorted->GetComponent<SpriteRenderer>()->sortingOrder, 3);
  EXPECT_TRUE(unsorted->GetComponent<ball>()->mesh == nullptr);
  EXPECT_TRUE(grid.busy == unsorted);

  grid.SetBusy({});
  EXPECT_EQ(grid.Busy(), nullptr);
}

// Any name other than "catapult" means the second box. The result is null for an empty box, and
// the scene must already have its mainscript instance.
GameObject* Occupant(const char* box) {
  mainscript* m = mainscript::Instance.get();
  GameObject* b = box == std::string("catapult") ? m->boxCatapult.get() : m->boxSecond.get();
  return b->GetComponent<Grid>()->Busy();
}

TEST(Grid, SupplyFillsOnlyWhilePlayingWithMovesLeft) {
  auto game = testing::StartFixture(1);
  ASSERT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::PreTutorial; }, 5));
  // Ten frames give the boxes time to fill wrongly, so the empty box below means something.
  game->RunFrames(10);
  EXPECT_EQ(Occupant("second"), nullptr) << "no bubble before play starts";
  ASSERT_TRUE(game->CloseGoalPanel());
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
  ASSERT_TRUE(game->CloseGoalPanel());
  // Set before the second of play below is run, so neither box may have been filled by its end.
  LevelData::SetLimitAmount(0);
  // GameOver follows at once; even in Playing nothing would be made with no moves.
  game->RunSeconds(1);
  EXPECT_EQ(Occupant("second"), nullptr);
  EXPECT_EQ(Occupant("catapult"), nullptr);
}

TEST(Grid, SwapFlagHoldsTheCatapult) {
  auto game = testing::StartFixture(1);
  ASSERT_TRUE(game->CloseGoalPanel());
  // The flag is static and not tied to one game, so each part of this test lowers it again once
  // its check is done.
  Grid::waitForAnim = true;
  game->RunSeconds(1);
  EXPECT_EQ(Occupant("catapult"), nullptr) << "an empty catapult does not pull while the flag is up";
  Grid::waitForAnim = false;
  game->RunSeconds(1);
  GameObject* ready = Occupant("catapult");
  ASSERT_NE(ready, nullptr);
  // A launched bubble stays registered while the flag is up, and is let go after.
  Grid::waitForAnim = true;
  ready->GetComponent<ball>()->setTarget = true;
  game->RunFrames(3);
  EXPECT_EQ(Occupant("catapult"), ready);
  Grid::waitForAnim = false;
  game->RunFrames(1);
  // Only the launched ball has to be gone; the check holds whether the box is empty or already has
  // the next one.
  EXPECT_NE(Occupant("catapult"), ready);
}

}  // namespace
}  // namespace hp
