// Pieces of the level modes outside the wheel: target stars of star levels, and the
// whole-field drop and lift.
#include <gtest/gtest.h>

#include <algorithm>

#include "play/smooth_move.h"
#include "settle.h"

namespace hp {
namespace {

TEST(TargetStars, TheSixthStarWinsAsSoonAsItsFlightStarts) {
  auto game = testing::OpenPlaying(73);
  ASSERT_TRUE(game);
  mainscript& m = *mainscript::Instance;
  EXPECT_EQ(m.TargetCounter, 5) << "five empty places in row 0 count from the start";
  EXPECT_EQ(testing::TargetsShown(*game), "5/6");
  EXPECT_EQ(testing::TargetIconShown(*game), "target_star");
  testing::ResolveShot(testing::SettleShot(*game, 1, 5, BallColor::blue));
  // Five places count already, so one star is enough. The wait ends in the frame where the counter
  // reaches 6, with the status still Playing; the win is expected one frame later.
  ASSERT_TRUE(game->RunUntil([&] { return m.TargetCounter == 6; }, 2));
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing);
  SmoothMove* flying = nullptr;
  // The sorting layer tells the flying star from other moving objects. The SpriteRenderer is read
  // without a check, so every SmoothMove in the scene must have one.
  for (SmoothMove* s : game->engine().FindObjectsOfType<SmoothMove>())
    if (s->gameObject().GetComponent<SpriteRenderer>()->sortingLayer() == "UI layer") flying = s;
  ASSERT_NE(flying, nullptr) << "the new star flies above the board";
  Ref<GameObject> star = flying->gameObject().self();
  game->RunFrames(1);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Win);
  ASSERT_TRUE(star) << "the star is still on its way";
  EXPECT_GT(Distance(star->position(), flying->targetPos), 1);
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

}  // namespace
}  // namespace hp
