// Butterflies: from level 10 on one crosses the screen every 5 to 9 s, the sides taking turns;
// a shot in flight takes one and flies on untouched, paying nothing; past x = ±4 it is gone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flyers_fixture.h"

namespace hp {
namespace {

using testing::OpenFlyerLevel;
using testing::ShootPast;
using testing::StillButterfly;

// One butterfly as it was seen frame by frame.
struct Crossing {
  double placedAt = -1;  // the frame its start put it at its side
  Vec3 entry{};
  float scaleX = 0;
  float lastX = 0;
  bool seenPastEdge = false;
  int framesPastEdge = 0;  // frames it was still there, seen beyond ±4
  double goneAt = -1;
};

// Watches every butterfly for `seconds` of play.
std::vector<Crossing> Watch(HeadlessGame& game, double seconds) {
  // By handle, not address: a new butterfly may be made where a removed one was.
  std::vector<Ref<GameObject>> watched;
  std::vector<Crossing> seen;
  Engine& e = game.engine();
  const int frames = int(seconds * 60);
  for (int f = 0; f < frames; ++f) {
    game.RunFrames(1);
    for (butterfly* b : e.FindObjectsOfType<butterfly>()) {
      GameObject& g = b->gameObject();
      const Vec3 p = g.position();
      if (p.y > 10) continue;  // made this frame, not yet at its side
      std::size_t i = 0;
      while (i < watched.size() && watched[i].get() != &g) ++i;
      if (i == watched.size()) {
        watched.push_back(g.self());
        seen.push_back({e.time(), p, g.localScale().x});
      }
      Crossing& c = seen[i];
      c.lastX = p.x;
      if (std::abs(p.x) > 4) {
        c.framesPastEdge += c.seenPastEdge;
        c.seenPastEdge = true;
      }
    }
    for (std::size_t i = 0; i < watched.size(); ++i)
      if (!watched[i] && seen[i].goneAt < 0) seen[i].goneAt = e.time();
  }
  return seen;
}

TEST(Butterfly, FromLevelTenOneComesEveryFiveToNineSecondsTheSidesTakingTurnsLeftFirst) {
  auto game = OpenFlyerLevel();
  ASSERT_TRUE(game);
  const double opened = game->engine().time();
  const std::vector<Crossing> seen = Watch(*game, 40);
  ASSERT_GE(seen.size(), 4u) << "at most 9 s apart";
  double previous = opened;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    const Crossing& c = seen[i];
    const bool fromLeft = i % 2 == 0;
    EXPECT_FLOAT_EQ(c.entry.x, fromLeft ? -3.0f : 3.0f);
    EXPECT_EQ(c.scaleX < 0, fromLeft) << "mirrored when it comes from the left";
    EXPECT_GE(c.entry.y, -2);
    EXPECT_LE(c.entry.y, 4);
    EXPECT_FLOAT_EQ(c.entry.y, std::round(c.entry.y)) << "a whole row";
    if (i > 0) {
      // Whole seconds between makings, give or take the frame in which each takes its place.
      const double gap = c.placedAt - previous;
      EXPECT_GE(gap, 5 - 0.02);
      EXPECT_LE(gap, 9 + 0.02);
      EXPECT_NEAR(gap, std::round(gap), 0.02);
    }
    previous = c.placedAt;
  }
}

TEST(Butterfly, ItIsRemovedOnceItHasFlownPastTheFarEdge) {
  auto game = OpenFlyerLevel();
  ASSERT_TRUE(game);
  const std::vector<Crossing> seen = Watch(*game, 20);
  ASSERT_GE(seen.size(), 2u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    const Crossing& c = seen[i];
    if (c.goneAt < 0) continue;  // still on its way when the watch ended
    const float far = c.entry.x < 0 ? 4.0f : -4.0f;
    EXPECT_TRUE(c.seenPastEdge);
    EXPECT_GT(c.lastX * far, 16) << "gone on the far side, not before";
    EXPECT_EQ(c.framesPastEdge, 0) << "gone in the frame after it crossed";
    // 7 of its 18 units in a second's flight.
    EXPECT_NEAR(c.goneAt - c.placedAt, 7.0 / 18, 0.06);
  }
}

TEST(Butterfly, NoneFlyBelowLevelTen) {
  auto game = OpenFlyerLevel(9);
  ASSERT_TRUE(game);
  EXPECT_TRUE(Watch(*game, 25).empty());
}

TEST(Butterfly, OneMadeWhileTheGameIsPausedStaysWhereItAppeared) {
  auto game = OpenFlyerLevel();
  ASSERT_TRUE(game);
  mainscript::Instance->isPaused = true;
  game->engine().Find("Creator")->GetComponent<creatorButterFly>()->createButterFly(1);
  game->RunFrames(1);
  mainscript::Instance->isPaused = false;
  std::vector<butterfly*> made = game->engine().FindObjectsOfType<butterfly>();
  ASSERT_EQ(made.size(), 1u);
  Ref<GameObject> b = made.front()->gameObject().self();
  const Vec3 at = b->position();
  EXPECT_FLOAT_EQ(at.x, 3);
  game->RunSeconds(3);
  ASSERT_TRUE(b);
  EXPECT_NEAR(Distance(b->position(), at), 0, 1e-6);
}

TEST(Butterfly, AShotFlyingThroughTakesItPaysNothingAndFliesOnAsIfNothingWereThere) {
  const Vec2 aim{0, 5};
  const auto plain = ShootPast([](HeadlessGame&) { return Ref<GameObject>(); }, aim);
  const auto crossed = ShootPast([](HeadlessGame& g) { return StillButterfly(g, {0, 0, -20}); }, aim);
  EXPECT_TRUE(crossed.placedGone);
  EXPECT_EQ(crossed.score, plain.score);
  EXPECT_EQ(crossed.score, 0) << "and the shot itself burst nothing";
  EXPECT_NEAR(Distance(crossed.landed, plain.landed), 0, 1e-4) << "neither turned nor stopped";
}

}  // namespace
}  // namespace hp
