// Bonus pickups: they drift in from either side and are gone past x = ±4; a shot in flight
// catches one: a liana pickup switches the electric liana on (and a second leaves it on), a
// score pickup is only taken away. Nothing else catches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "flyers_fixture.h"

namespace hp {
namespace {

using testing::FlyingBubble;
using testing::OpenFlyerLevel;
using testing::ShootPast;
using testing::StillButterfly;
using testing::StillPickup;

// Where a shot from the catapult towards `aim` crosses y = 0.
Vec3 OnTheWayTo(Vec2 aim) {
  const Vec3 from = mainscript::Instance->boxCatapult->position();
  const float t = -from.y / (aim.y - from.y);
  return {from.x + (aim.x - from.x) * t, 0, -10};
}

TEST(Bonus, EachDriftsInFromASideAndIsGonePastTheFarEdge) {
  auto game = OpenFlyerLevel();
  ASSERT_TRUE(game);
  mainscript& m = *mainscript::Instance;
  struct Watched {
    Ref<GameObject> pickup;
    Vec3 entry;
    float scaleX;
    float lastX = 0;
    bool outside = false;
    bool leftItsDepth = false;
  };
  std::vector<Watched> watched;
  for (int i = 0; i < 12; ++i) {
    const bool liana = i % 2 == 0;
    Ref<GameObject> p = game->engine().Instantiate(liana ? m.BonusLiana : m.BonusScore);
    ASSERT_TRUE(p);
    watched.push_back({p, p->position(), p->localScale().x});
  }
  std::vector<bool> sides;
  for (int f = 0; f < 4 * 60; ++f) {
    game->RunFrames(1);
    for (Watched& w : watched)
      if (GameObject* g = w.pickup.get()) {
        w.lastX = g->position().x;
        w.outside |= std::abs(w.lastX) > 4;
        w.leftItsDepth |= g->position().z != w.entry.z;
      }
  }
  for (std::size_t i = 0; i < watched.size(); ++i) {
    SCOPED_TRACE(i);
    const Watched& w = watched[i];
    const bool right = w.entry.x > 0;
    sides.push_back(right);
    EXPECT_FLOAT_EQ(std::abs(w.entry.x), 3);
    EXPECT_EQ(w.scaleX < 0, !right) << "mirrored when it comes from the left";
    if (i % 2 == 0) {
      EXPECT_FLOAT_EQ(w.entry.y, 2.5f) << "a liana pickup keeps its template's height";
    } else {
      EXPECT_GE(w.entry.y, -2);
      EXPECT_LE(w.entry.y, 4);
      EXPECT_FLOAT_EQ(w.entry.y, std::round(w.entry.y));
    }
    EXPECT_FALSE(w.pickup) << "gone within 4 s";
    EXPECT_FALSE(w.outside) << "never seen beyond the edges";
    EXPECT_FALSE(w.leftItsDepth) << "it flies at the depth it entered at";
    EXPECT_GT(w.lastX * (right ? -1.0f : 1.0f), 3.5f) << "it got to the far edge";
  }
  EXPECT_NE(std::count(sides.begin(), sides.end(), true), 0);
  EXPECT_NE(std::count(sides.begin(), sides.end(), false), 0);
}

TEST(Bonus, ALianaPickupCaughtSwitchesTheElectricLianaOnAndASecondLeavesItOn) {
  auto game = OpenFlyerLevel();
  ASSERT_TRUE(game);
  mainscript& m = *mainscript::Instance;
  GameObject& liana = *m.ElectricLiana;
  EXPECT_FALSE(liana.activeSelf());
  const int score = mainscript::score;
  for (const Vec2 aim : {Vec2{0, 5}, Vec2{2.5f, 5}}) {
    SCOPED_TRACE(aim.x);
    Ref<GameObject> pickup = StillPickup(m.BonusLiana, OnTheWayTo(aim));
    ScriptAction shoot;
    shoot.kind = ScriptAction::Kind::kShoot;
    shoot.x = aim.x;
    shoot.y = aim.y;
    ASSERT_FALSE(game->Perform(shoot));
    EXPECT_FALSE(pickup);
    EXPECT_TRUE(mainscript::ElectricBoost);
    EXPECT_TRUE(liana.activeSelf());
  }
  EXPECT_EQ(mainscript::score, score) << "two shots far apart burst nothing, and the pickups paid nothing";
}

TEST(Bonus, AScorePickupCaughtIsOnlyTakenAway) {
  const Vec2 aim{2.5f, 5};
  const auto plain = ShootPast([](HeadlessGame&) { return Ref<GameObject>(); }, aim);
  const auto caught = ShootPast([&](HeadlessGame&) { return StillPickup(mainscript::Instance->BonusScore, OnTheWayTo(aim)); }, aim);
  EXPECT_TRUE(caught.placedGone);
  EXPECT_EQ(caught.score, plain.score);
  EXPECT_NEAR(Distance(caught.landed, plain.landed), 0, 1e-4) << "the shot flew on untouched";
  EXPECT_FALSE(mainscript::ElectricBoost);
  EXPECT_FALSE(caught.lianaShown);
}

// Butterflies and both pickups, each met by bubbles that are not shots in flight: one resting
// on the board under it and one moving through it on its own. A moving bubble marked as a
// shot is the control: it does take the flyer.
TEST(Flyers, OnlyAShotInFlightCatchesAPickupOrAButterfly) {
  struct Case {
    const char* what;
    Ref<GameObject> (*place)(HeadlessGame&, Vec3);
  } cases[] = {
      {"liana pickup", [](HeadlessGame&, Vec3 at) { return StillPickup(mainscript::Instance->BonusLiana, at); }},
      {"score pickup", [](HeadlessGame&, Vec3 at) { return StillPickup(mainscript::Instance->BonusScore, at); }},
      {"butterfly", [](HeadlessGame& g, Vec3 at) { return StillButterfly(g, at); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = OpenFlyerLevel();
    ASSERT_TRUE(game);
    GameObject* resting = nullptr;
    for (const auto& child : mainscript::Instance->Balls->children())
      if (child && child->layer() == layer::kBall) resting = child.get();
    ASSERT_TRUE(resting);
    Ref<GameObject> overBoard = c.place(*game, resting->position());
    Ref<GameObject> inTheAir = c.place(*game, {0, 0, -10});
    Ref<GameObject> drifter = FlyingBubble({-2, 0, 0}, {12, 0});
    game->RunSeconds(0.6);
    EXPECT_TRUE(drifter && drifter->position().x > 1) << "the bubble went through";
    EXPECT_TRUE(overBoard) << "a resting bubble does not catch it";
    EXPECT_TRUE(inTheAir) << "nor one that moves but is no shot";

    Ref<GameObject> shot = FlyingBubble({-2, 0, 0}, {12, 0});
    shot->GetComponent<ball>()->setTarget = true;
    game->RunSeconds(0.6);
    EXPECT_FALSE(inTheAir) << "a shot in flight does";
  }
}

}  // namespace
}  // namespace hp
