// A shot from release to its cell, end to end on fixture levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "creatures/bug.h"
#include "game_fixture.h"
#include "play/creator_ball.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "shot_support.h"

namespace hp {
namespace {

using testing::Playing;

using testing::CatapultBubble;
using testing::Fire;
using testing::Flying;
using testing::StartFixture;
using testing::VelocityOf;

TEST(ShotFlight, LaunchNeedsAReleaseAboveTheLineAndNoShotAlive) {
  struct Case {
    float y;
    bool launches;
  } cases[] = {{-1.6f, false}, {-1.52f, false}, {-1.45f, true}, {3, true}};
  for (const Case& c : cases) {
    auto game = Playing(1);
    Ref<GameObject> shot = Fire(*game, {0.5f, c.y});
    ASSERT_TRUE(shot);
    EXPECT_EQ(Flying(shot), c.launches) << "release at y = " << c.y;
    EXPECT_EQ(mainscript::Instance->newBall2 == shot, c.launches);
    if (!c.launches) continue;
    // The next bubble arrives in the catapult while this one flies: a release then does nothing.
    ASSERT_TRUE(game->RunUntil([] {
      GameObject* g = CatapultBubble();
      return g && g->GetComponent<ball>()->newBall && !g->GetComponent<ball>()->launched;
    }, 2));
    ASSERT_TRUE(mainscript::Instance->newBall2) << "the first shot is still alive";
    Ref<GameObject> next = CatapultBubble()->self();
    testing::ReleaseAt(*game, {0.5f, 3});
    EXPECT_FALSE(Flying(next)) << "a second shot while one is alive";
    EXPECT_TRUE(mainscript::Instance->newBall2 == shot);
  }
}

TEST(ShotFlight, SidewaysShotClimbsAndKeepsItsSpeed) {
  for (float side : {-1.0f, 1.0f}) {
    auto game = Playing(1);
    // The level's bugs sit in the lower corners, where this flat shot would bump them.
    for (Bug* bug : SeatedBugs(game->engine())) game->engine().Destroy(&bug->gameObject());
    // Far out at the side, just above the line: nearly horizontal.
    Ref<GameObject> shot = Fire(*game, {side * 100, -1.4f});
    ASSERT_TRUE(Flying(shot));
    int measured = 0;
    float lowestClimb = 1e9f, slowest = 1e9f, fastest = 0;
    const float y0 = shot->position().y;
    double t0 = game->engine().time();
    while (Flying(shot) && game->engine().time() - t0 < 5) {
      game->RunFrames(1);
      const Vec2 v = VelocityOf(shot);
      if (!Flying(shot) || Length(v) == 0) continue;  // before the first step pushed it
      ++measured;
      lowestClimb = std::min(lowestClimb, v.y);
      slowest = std::min(slowest, Length(v));
      fastest = std::max(fastest, Length(v));
    }
    EXPECT_GT(measured, 30) << "a flight across the field, walls included";
    EXPECT_GE(lowestClimb, 1.5f);
    EXPECT_GE(slowest, 15.0f - 1e-3f);
    EXPECT_LE(fastest, 20.0f + 1e-3f);
    const double flight = game->engine().time() - t0;
    EXPECT_GE((shot->position().y - y0) / flight, 1.5) << "it rose, not only its velocity";
  }
}

TEST(ShotFlight, WallReboundKeepsTheSpeed) {
  struct Case {
    Vec2 aim;
  } cases[] = {{{-3.9f, -1}}, {{3.9f, -1}}, {{-3.9f, 2}}, {{3.9f, 1}}};
  for (const Case& c : cases) {
    auto game = Playing(1);
    Ref<GameObject> shot = Fire(*game, c.aim);
    ASSERT_TRUE(Flying(shot));
    Vec2 before{}, after{};
    while (Flying(shot) && after.x == 0) {
      const Vec2 v = VelocityOf(shot);
      game->RunFrames(1);
      const Vec2 w = VelocityOf(shot);
      if (Length(v) > 0 && Flying(shot) && v.x * w.x < 0) {
        before = v;
        after = w;
      }
    }
    ASSERT_NE(after.x, 0) << "no rebound aiming at " << c.aim.x << ", " << c.aim.y;
    EXPECT_NEAR(Length(after), Length(before), 0.01f * Length(before));
    EXPECT_NEAR(after.x, -before.x, 0.02f * Length(before)) << "a mirror rebound";
    EXPECT_NEAR(after.y, before.y, 0.02f * Length(before));
  }
}

// Fixture 7: a full top row and one bubble far below it, alone in the field.
TEST(ShotFlight, NeverPassesThroughALoneBubble) {
  struct Case {
    float offset;  // across the line of flight, at the bubble
    float speed;
    bool offTheWall;
  } cases[] = {{0, 15, false},     {0.3f, 15, false},  {-0.3f, 15, false}, {0.55f, 20, false},
               {-0.57f, 20, false}, {0.45f, 20, false}, {0, 20, true},      {0.5f, 20, true},
               {-0.5f, 15, true}};
  for (const Case& c : cases) {
    auto game = Playing(7);
    GameObject* lone = nullptr;
    for (const auto& child : game->engine().Find("-Ball")->children())
      if (child->CompareTag("blue")) lone = child.get();
    ASSERT_NE(lone, nullptr);
    const Vec2 target = lone->position().xy();
    ASSERT_TRUE(game->RunUntil(testing::Launchable, 10));
    const Vec2 from = CatapultBubble()->position().xy();
    // Straight at it, or at its mirror image behind the right wall (the shot's centre
    // turns 0.3 before the wall's face).
    const float turn = 4.2f - 0.25f - 0.3f;
    const Vec2 aimAt = c.offTheWall ? Vec2{2 * turn - target.x, target.y} : target;
    const Vec2 dir = Normalized(aimAt - from);
    const Vec2 across{-dir.y, dir.x};
    const Vec2 aim = aimAt + across * c.offset;
    Ref<GameObject> shot = Fire(*game, aim);
    ASSERT_TRUE(Flying(shot));
    float nearest = 1e9f;
    bool sped = false;
    Vec2 heading{};
    while (Flying(shot)) {
      game->RunFrames(1);
      const Vec2 v = VelocityOf(shot);
      if (!sped && Length(v) > 0 && Flying(shot)) {
        shot->GetComponent<Rigidbody2D>()->SetVelocity(Normalized(v) * c.speed);
        sped = true;
      }
      if (Flying(shot) && Length(v) > 0) heading = Normalized(v);
      nearest = std::min(nearest, Distance(shot->position().xy(), target));
    }
    // Where it stopped, seen along its last heading: before the bubble's centre, never past.
    const float along = Dot(shot->position().xy() - target, heading);
    ASSERT_TRUE(game->RunUntil([&] { return !shot || shot->layer() == 9; }, 2));
    ASSERT_TRUE(shot);
    const std::string what = "offset " + std::to_string(c.offset) + " speed " + std::to_string(c.speed) +
                             (c.offTheWall ? " off the wall" : "");
    // The shot's circle and box meet the bubble's between 0.6 and about 0.71 apart.
    EXPECT_GT(nearest, 0.57f) << "sank into the bubble: " << what;
    EXPECT_LT(nearest, 0.72f) << "stopped short: " << what;
    EXPECT_LT(along, 0.0f) << "got past the bubble: " << what;
    EXPECT_LT(Distance(shot->position().xy(), target), 0.7f) << "settled in a cell beside it: " << what;
  }
}

// A shot stopped on the line between two rows finds cells of both in its first look.
TEST(ShotFlight, SettlesIntoTheHigherOfTwoFreeCellsFoundInOnePass) {
  struct Case {
    std::vector<std::pair<int, int>> taken;
    std::pair<int, int> expect;
  } cases[] = {
      {{}, {10, 5}},                  // the higher row wins
      {{{10, 5}}, {11, 5}},           // two of one height: the one found later
      {{{10, 5}, {11, 5}}, {11, 4}},  // the only free one left
  };
  for (const Case& c : cases) {
    auto game = Playing(1);
    creatorBall& builder = *creatorBall::Instance;
    Ref<GameObject> filler = game->engine().CreateObject("filler");
    for (auto [r, col] : c.taken) builder.GetSquare(r, col)->GetComponent<Grid>()->busy = filler;
    Ref<GameObject> shot = Fire(*game, {0, 3});
    ASSERT_TRUE(Flying(shot));
    const Vec3 upper = builder.GetSquare(10, 5)->position();
    const Vec3 lower = builder.GetSquare(11, 5)->position();
    // Right under the upper cell, on the edge between the two lower ones.
    shot->SetPosition({upper.x, (upper.y + lower.y) / 2, 0});
    shot->GetComponent<ball>()->StopBall(true);
    ASSERT_TRUE(game->RunUntil([&] { return shot->layer() == 9; }, 1));
    GameObject* cell = builder.GetSquare(c.expect.first, c.expect.second);
    EXPECT_TRUE(shot->GetComponent<ball>()->mesh == cell) << c.expect.first << ", " << c.expect.second;
    EXPECT_TRUE(cell->GetComponent<Grid>()->busy == shot);
    EXPECT_LT(Distance(shot->position(), cell->position()), 1e-4f) << "sits exactly on the cell";
  }
}

TEST(ShotFlight, SettledShotIsResolvedInTheFrameItSettles) {
  auto game = Playing(1);
  const float moves = LevelData::LimitAmount();
  Ref<GameObject> shot = Fire(*game, {1, 3});
  ASSERT_TRUE(Flying(shot));
  int settledFrames = 0;
  while (game->engine().time() < 30 && shot->layer() != 9) game->RunFrames(1);
  ASSERT_EQ(shot->layer(), 9) << "settled on the board layer";
  ++settledFrames;
  EXPECT_FALSE(shot->GetComponent<ball>()->enabled()) << "inert on the board";
  EXPECT_FLOAT_EQ(LevelData::LimitAmount(), moves - 1) << "resolved in the very frame";
  EXPECT_FALSE(mainscript::Instance->checkBall);
  EXPECT_TRUE(shot->parentPtr() == mainscript::Instance->Balls.get());
  EXPECT_EQ(settledFrames, 1);
}

TEST(ShotFlight, AShotWithEveryCellTakenPopsAndPlayGoesOn) {
  auto game = Playing(1);
  Engine& e = game->engine();
  const Ref<GameObject> squatter = e.CreateObject("squatter");
  for (Grid* cell : e.FindObjectsOfType<Grid>())  // the field's cells, not the supply's boxes
    if (!cell->Busy() && cell->gameObject().layer() == layer::kMesh) cell->SetBusy(squatter);
  ScriptAction shoot;
  shoot.kind = ScriptAction::Kind::kShoot;
  shoot.y = 3;
  ASSERT_TRUE(game->RunUntil(testing::Launchable, 5));
  const Ref<GameObject> shot = testing::CatapultBubble()->self();
  EXPECT_EQ(game->Perform(shoot), std::nullopt) << "the shot must come to rest";
  EXPECT_EQ(game->shotsFired(), 1);
  const ball* popped = shot ? shot->GetComponent<ball>() : nullptr;
  EXPECT_TRUE(!shot || (popped && popped->Destroyed())) << "nowhere to settle: it pops";
  int cellsOn = 0;  // switched on for the search, off again once it ends
  for (Grid* cell : e.FindObjectsOfType<Grid>())
    if (const BoxCollider2D* box = cell->gameObject().GetComponent<BoxCollider2D>())
      cellsOn += cell->gameObject().layer() == layer::kMesh && box->enabled();
  EXPECT_EQ(cellsOn, 0);
  ASSERT_TRUE(game->RunUntil(testing::Launchable, 5)) << "the next bubble can be shot";
}

// Fixture 10: a zigzag column of eleven bubbles straight above the catapult, all below the
// height where a fire ball leaves the screen, the wheel's centre seventh from the bottom.
TEST(ShotFlight, FireBallBurnsNineAndStopsAtTheTenth) {
  HeadlessOptions options = testing::FixtureOptions(10);
  options.boosts = 1;
  auto game = testing::StartGame(std::move(options));
  ASSERT_TRUE(game->CloseGoalPanel());
  ASSERT_TRUE(game->RunUntil(testing::Launchable, 10));
  std::vector<Ref<GameObject>> column;  // bottom first
  for (const auto& child : game->engine().Find("-Ball")->children()) column.push_back(child);
  std::sort(column.begin(), column.end(), [](const Ref<GameObject>& a, const Ref<GameObject>& b) {
    return a->position().y < b->position().y;
  });
  ASSERT_EQ(column.size(), 11u);
  ASSERT_LT(column.back()->position().y, 5.0f);
  ASSERT_TRUE(column[6]->CompareTag("centerball"));
  ScriptAction boost;
  boost.kind = ScriptAction::Kind::kBoost;
  boost.text = "fire";
  ASSERT_FALSE(game->Perform(boost));
  game->RunFrames(1);
  ASSERT_TRUE(CatapultBubble()->GetComponent<ball>()->fireBall);
  const int score = mainscript::score;
  Ref<GameObject> shot = Fire(*game, {0, 3});
  ASSERT_TRUE(Flying(shot));
  ASSERT_TRUE(game->RunUntil([&] { return !Flying(shot); }, 3));
  game->RunSeconds(0.1);
  auto popped = [&](std::size_t i) { return !column[i] || column[i]->GetComponent<ball>()->Destroyed(); };
  for (std::size_t i = 0; i < column.size(); ++i) {
    const bool burnt = i < 10 && i != 6;  // nine colour bubbles; the centre neither stops nor counts
    EXPECT_EQ(popped(i), burnt) << "bubble " << i << " from the bottom";
  }
  EXPECT_TRUE(!shot || shot->GetComponent<ball>()->Destroyed()) << "the fire ball popped itself";
  EXPECT_EQ(mainscript::score - score, 9 * 10 + 10);
}

}  // namespace
}  // namespace hp
