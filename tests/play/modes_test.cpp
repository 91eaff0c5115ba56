// Pieces of the level modes outside the wheel: target stars of star levels, and the
// whole-field drop and lift.
#include <gtest/gtest.h>

#include <algorithm>

#include "play/smooth_move.h"
#include "platform/camera.h"
#include "settle.h"

namespace hp {
namespace {

// The centre of the HUD's target counter, in the world.
Vec3 CounterInWorld(Engine& e) {
  const UiRect::Rect r = e.FindAny("Canvas/TopBar/TargetIcon")->GetComponent<UiRect>()->ScreenRect();
  return e.mainCamera()->ScreenToWorldPoint({r.x + r.w / 2, r.y + r.h / 2});
}

TEST(TargetStars, TheSixthStarWinsAsSoonAsItsFlightStarts) {
  auto game = testing::OpenPlaying(73);
  ASSERT_TRUE(game);
  mainscript& m = *mainscript::Instance;
  EXPECT_EQ(m.TargetCounter, 5) << "five empty places in row 0 count from the start";
  EXPECT_EQ(testing::TargetsShown(*game), "5/6");
  EXPECT_EQ(testing::TargetIconShown(*game), "target_star");
  testing::ResolveShot(testing::SettleShot(*game, 1, 5, BallColor::blue));
  ASSERT_TRUE(game->RunUntil([&] { return m.TargetCounter == 6; }, 2));
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing);
  SmoothMove* flying = nullptr;
  for (SmoothMove* s : game->engine().FindObjectsOfType<SmoothMove>())
    if (s->gameObject().GetComponent<SpriteRenderer>()->sortingLayer() == "UI layer") flying = s;
  ASSERT_NE(flying, nullptr) << "the new star flies above the board";
  Ref<GameObject> star = flying->gameObject().self();
  game->RunFrames(1);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Win);
  ASSERT_TRUE(star) << "the star is still on its way";
  EXPECT_GT(Distance(star->position().xy(), CounterInWorld(game->engine()).xy()), 1);
}

// A star collected in play flies to the counter and rests on it until it goes, wherever the
// screen's shape puts the HUD.
TEST(TargetStars, ACollectedStarEndsItsFlightOnTheCounter) {
  for (const Vec2 screen : {Vec2{540, 960}, Vec2{1080, 2340}}) {
    SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
    HeadlessOptions o = testing::FixtureOptions(73);
    o.screenSize = screen;
    auto game = testing::StartGame(std::move(o));
    ASSERT_TRUE(game->CloseGoalPanel());
    game->RunSeconds(0.5);
    Engine& e = game->engine();
    testing::ResolveShot(testing::SettleShot(*game, 1, 5, BallColor::blue));
    Ref<GameObject> star;
    ASSERT_TRUE(game->RunUntil([&] {
      for (SmoothMove* s : e.FindObjectsOfType<SmoothMove>())
        if (s->gameObject().GetComponent<SpriteRenderer>()->sortingLayer() == "UI layer") star = s->gameObject().self();
      return bool(star);
    }, 2));
    Vec3 last = star->position();
    ASSERT_TRUE(game->RunUntil([&] {
      if (!star) return true;
      last = star->position();
      return false;
    }, 5)) << "the star goes once its flight is over";
    const Vec3 counter = CounterInWorld(e);
    EXPECT_NEAR(last.x, counter.x, 1e-3f);
    EXPECT_NEAR(last.y, counter.y, 1e-3f);
  }
}

TEST(FieldMoves, DropDownLowersEveryBubbleARowUnderANewTopRow) {
  auto game = testing::OpenPlaying(73);
  ASSERT_TRUE(game);
  mainscript& m = *mainscript::Instance;
  GameObject* blue = creatorBall::Instance->GetSquare(1, 4)->GetComponent<Grid>()->Busy();
  ASSERT_NE(blue, nullptr);
  const Vec3 before = blue->position();
  const int bubbles = game->engine().Find("-Ball")->childCount();
  m.dropDown();
  EXPECT_TRUE(m.dropingDown);
  // The 11 new bubbles exist as soon as dropDown returns, while the slide down by 0.58 needs the
  // frames that follow.
  EXPECT_EQ(game->engine().Find("-Ball")->childCount(), bubbles + 11);
  game->RunSeconds(0.5);
  EXPECT_NEAR(blue->position().y, before.y - 0.58f, 1e-3);
  float nearest = 100;
  // The bubble's column in row 2 is not assumed. The smallest distance to any cell of that row is
  // kept instead, starting from a value far above a match.
  for (int col = 0; col < creatorBall::columns; ++col)
    nearest = std::min(nearest, Distance(blue->position(), creatorBall::Instance->GetSquare(2, col)->position()));
  EXPECT_LT(nearest, 1e-3) << "it sits on a cell of the row below";
  // A bubble adds 1 for the cell it lies on, to within 0.001, so a row of 11 filled cells gives
  // 11.
  int topRow = 0;
  for (int col = 0; col < creatorBall::columns; ++col)
    for (const auto& child : game->engine().Find("-Ball")->children())
      topRow += Distance(child->position(), creatorBall::Instance->GetSquare(0, col)->position()) < 1e-3;
  EXPECT_EQ(topRow, 11) << "the new row fills row 0";
}

TEST(FieldMoves, DropUpIgnoresASecondCallUntilTheSlideEnds) {
  auto game = testing::OpenPlaying(73);
  ASSERT_TRUE(game);
  mainscript& m = *mainscript::Instance;
  creatorBall& builder = *creatorBall::Instance;
  GameObject* meshes = game->engine().Find("-Meshes");
  const std::size_t cells = builder.squares.size();
  const float y0 = meshes->position().y;
  // Both calls come before any frame runs. The first adds its row at once and the second adds
  // nothing, so there are 11 new cells, not 22.
  m.dropUp();
  m.dropUp();
  EXPECT_EQ(builder.squares.size(), cells + 11);
  game->RunSeconds(0.2);
  EXPECT_TRUE(m.dropingDown);
  m.dropUp();
  EXPECT_EQ(builder.squares.size(), cells + 11) << "still sliding";
  // At 0.4 s in all, the slide has ended and the flag is clear. The next call is accepted and adds
  // a second row, 11 + 11 = 22.
  game->RunSeconds(0.2);
  EXPECT_FALSE(m.dropingDown);
  EXPECT_NEAR(meshes->position().y, y0 + 0.5f, 1e-4);
  m.dropUp();
  EXPECT_EQ(builder.squares.size(), cells + 22);
}

// The world height of the HUD strip's lower edge.
float HudBottom(Engine& e) {
  const UiRect::Rect r = e.FindAny("Canvas/TopBar")->GetComponent<UiRect>()->ScreenRect();
  return e.mainCamera()->ScreenToWorldPoint({r.x, r.y + r.h}).y;
}

// Where the top row stands against the HUD, on the reference screen and on a tall one, whose
// HUD reaches lower into the world: fixture 1 as it opens; fixture 80, which opens scrolled
// up with its lower block hanging from one red bubble under the seventh row, once a red shot
// beside that bubble has let the block fall and the field has come back down. The top
// border's usual resting height, 5.5, would leave the top row half under the tall HUD.
TEST(FieldScroll, TheTopRowShowsBelowTheHudOnceTheFieldFits) {
  struct Case {
    int level;
    Vec2 screen;
    int neck;  // row of the red bubble the block hangs from; 0: no shot
  } cases[] = {{1, {540, 960}, 0}, {1, {1080, 2340}, 0}, {80, {540, 960}, 7}, {80, {1080, 2340}, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " at " << c.screen.x << "x" << c.screen.y);
    HeadlessOptions o = testing::FixtureOptions(c.level);
    o.screenSize = c.screen;
    auto game = testing::StartGame(std::move(o));
    ASSERT_TRUE(game->CloseGoalPanel());
    game->RunSeconds(0.5);
    Engine& e = game->engine();
    GameObject* topRow = creatorBall::Instance->GetSquare(0, 0)->GetComponent<Grid>()->Busy();
    ASSERT_NE(topRow, nullptr);
    const float half = topRow->GetComponent<SpriteRenderer>()->size().y / 2;
    if (c.neck) {
      ASSERT_GT(topRow->position().y - half, HudBottom(e)) << "the level opens scrolled up";
      testing::ResolveShot(testing::SettleShot(*game, c.neck, 4, BallColor::red));
      game->RunSeconds(4);
      ASSERT_EQ(e.Find("-Ball")->childCount(), c.neck * creatorBall::columns) << "the block fell";
    }
    ASSERT_EQ(GamePlay::GameStatus(), GameState::Playing);
    float lowest = 100;
    for (const auto& child : e.Find("-Ball")->children()) lowest = std::min(lowest, child->position().y);
    EXPECT_LE(topRow->position().y + half, HudBottom(e) + 1e-3f) << "the whole top row shows";
    EXPECT_GE(lowest, c.neck ? 0.2f - 1e-3f : 1.2f) << "no lower than the scroll leaves its lowest bubble";
  }
}

}  // namespace
}  // namespace hp
