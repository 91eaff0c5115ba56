// However a launched shot ends, it is one move; and no aim a script or a touch can give
// breaks the flight.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "creatures/bug.h"
#include "game_fixture.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "play/settle.h"
#include "shot_support.h"

namespace hp {
namespace {

using testing::Fire;
using testing::Flying;
using testing::OpenPlaying;

// The catapult's aim that passes through p and is released just above the launch line.
Vec2 AimThrough(Vec2 p) {
  const Vec3 c = mainscript::Instance->boxCatapult->position();
  const float t = (-1.2f - c.y) / (p.y - c.y);
  return {c.x + (p.x - c.x) * t, -1.2f};
}

TEST(ShotEnds, EveryLaunchedShotIsOneMoveHoweverItEnds) {
  struct Case {
    const char* what;
    int level;
    Vec2 aim;
    // Done to the flying shot right after its launch; none: the flight is left alone.
    std::function<void(HeadlessGame&, GameObject& shot)> meanwhile;
  } cases[] = {
      {"settled on the board", 9, {-2, 3}, nullptr},
      {"every cell taken: it pops where it stops", 9, {-2, 3},
       [](HeadlessGame& game, GameObject&) {
         Engine& e = game.engine();
         const Ref<GameObject> squatter = e.CreateObject("squatter");
         for (Grid* cell : e.FindObjectsOfType<Grid>())
           if (!cell->Busy() && cell->gameObject().layer() == layer::kMesh) cell->SetBusy(squatter);
       }},
      {"caught by a pot", 9, {-2, 3}, [](HeadlessGame&, GameObject& shot) { shot.GetComponent<ball>()->SplashDestroy(); }},
      {"missed the wheel and popped below the field", 70, {1.21f, -0.49f}, nullptr},
      {"lost at the top of a wheel level", 70, {3.5f, 4}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = OpenPlaying(c.level);
    ASSERT_TRUE(game);
    const float moves = LevelData::LimitAmount();
    Ref<GameObject> shot = Fire(*game, c.aim);
    ASSERT_TRUE(Flying(shot));
    if (c.meanwhile) c.meanwhile(*game, *shot);
    EXPECT_TRUE(game->RunUntil([&] { return LevelData::LimitAmount() < moves; }, ball::kLostShotSeconds + 3));
    game->RunSeconds(3);
    EXPECT_FLOAT_EQ(LevelData::LimitAmount(), moves - 1) << "one move, once";
    EXPECT_TRUE(game->RunUntil(testing::Launchable, 5)) << "the next bubble can be shot";
  }
}

// A shot aimed through a seated bug bumps it (the bug pays) and flies on; it is still a move.
TEST(ShotEnds, AShotThatBumpsABugIsAMove) {
  auto game = OpenPlaying(9);
  ASSERT_TRUE(game);
  ASSERT_TRUE(game->RunUntil([&] {
    for (Bug* b : SeatedBugs(game->engine()))
      if (b->gameObject().parentPtr() && PointsEqual(b->gameObject().localPosition(), Vec3{})) return true;
    return false;
  }, 5)) << "a bug has reached its place";
  Bug* bug = nullptr;
  for (Bug* b : SeatedBugs(game->engine()))
    if (b->gameObject().parentPtr() && PointsEqual(b->gameObject().localPosition(), Vec3{})) bug = b;
  ASSERT_NE(bug, nullptr);
  const float moves = LevelData::LimitAmount();
  const int score = mainscript::score;
  Ref<GameObject> shot = Fire(*game, AimThrough(bug->gameObject().position().xy()));
  ASSERT_TRUE(Flying(shot));
  ASSERT_TRUE(game->RunUntil([&] { return mainscript::score >= score + bug->score; }, 2)) << "it bumped the bug";
  EXPECT_TRUE(game->RunUntil([&] { return LevelData::LimitAmount() < moves; }, ball::kLostShotSeconds + 3));
  game->RunSeconds(3);
  EXPECT_FLOAT_EQ(LevelData::LimitAmount(), moves - 1);
}

// Aims far beyond the screen fly the way they point; one with no usable direction launches
// nothing. Either way the game goes on.
TEST(ShotEnds, AnAimFarOffTheScreenFliesItsWayAndNothingOverflows) {
  struct Case {
    Vec2 aim;
    bool launches;
    float side;  // the sign of the first horizontal speed
  } cases[] = {
      {{1e30f, 1e30f}, true, 1},
      {{-1e30f, 1e30f}, true, -1},
      {{-1e20f, 3}, true, -1},
      {{3e38f, 3e38f}, false, 0},  // beyond any number once on the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.aim.x) + ", " + std::to_string(c.aim.y));
    auto game = OpenPlaying(1);
    ASSERT_TRUE(game);
    const Ref<GameObject> shot = Fire(*game, c.aim);
    ASSERT_TRUE(shot);
    EXPECT_EQ(Flying(shot), c.launches);
    if (c.launches) {
      game->RunFrames(3);
      const Vec2 v = testing::VelocityOf(shot);
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
      EXPECT_GT(v.x * c.side, 0);
      ASSERT_TRUE(game->RunUntil([&] { return !Flying(shot); }, ball::kLostShotSeconds + 1));
      EXPECT_TRUE(!shot || std::isfinite(shot->position().x)) << "it came down somewhere real";
    }
    EXPECT_TRUE(game->RunUntil(testing::Launchable, 10)) << "the game goes on";
  }
}

}  // namespace
}  // namespace hp
