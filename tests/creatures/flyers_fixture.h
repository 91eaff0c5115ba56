#pragma once
// Shared by the butterfly and pickup tests: fixture 90 (fixture 9's one row of alternating
// colours, so shots far apart never match, at a level where butterflies fly), flyers held
// still where a test wants them, and one shot through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "creatures/bonus.h"
#include "creatures/butterfly.h"
#include "creatures/creator_butterfly.h"
#include "creatures_fixture.h"
#include "shot_support.h"

namespace hp::testing {

constexpr int kFlyerLevel = 90;

inline std::unique_ptr<HeadlessGame> OpenFlyerLevel(int level = kFlyerLevel) {
  // Process-wide: an earlier game's catch would leave the liana on.
  mainscript::ElectricBoost = false;
  auto game = StartFixture(level);
  if (!game) return nullptr;
  EXPECT_TRUE(game->CloseGoalPanel());
  game->RunSeconds(0.2);
  return game;
}

// A pickup from the controller's template, kept at `at`: its drift goes nowhere.
inline Ref<GameObject> StillPickup(const Template& make, Vec3 at) {
  Ref<GameObject> made = mainscript::Instance->engine().Instantiate(make);
  if (!made) return {};
  made->SetPosition(at);
  made->GetComponent<bonus>()->target = at;
  return made;
}

// A butterfly from "Creator", held at `at` once it has taken its place.
inline Ref<GameObject> StillButterfly(HeadlessGame& game, Vec3 at) {
  auto* maker = game.engine().Find("Creator")->GetComponent<creatorButterFly>();
  const std::vector<butterfly*> before = game.engine().FindObjectsOfType<butterfly>();
  maker->createButterFly(1);
  game.RunFrames(1);
  for (butterfly* b : game.engine().FindObjectsOfType<butterfly>())
    if (std::find(before.begin(), before.end(), b) == before.end()) {
      b->isPaused = true;  // its flight ends at the next tick
      b->gameObject().SetPosition(at);
      return b->gameObject().self();
    }
  return {};
}

struct ShotOutcome {
  Vec3 landed;  // where the shot settled
  int score = 0;
  bool placedGone = false;  // what was put in the way is no more
  bool lianaShown = false;
};

// Plays one shot at `aim` on a fresh game after `place` has put something in its way (or
// nothing, returning none); how it ended.
inline ShotOutcome ShootPast(const std::function<Ref<GameObject>(HeadlessGame&)>& place, Vec2 aim) {
  auto game = OpenFlyerLevel();
  if (!game) return {};
  EXPECT_TRUE(game->RunUntil(Launchable, 10));
  Ref<GameObject> shot = CatapultBubble()->self();
  const Ref<GameObject> placed = place(*game);
  ScriptAction a;
  a.kind = ScriptAction::Kind::kShoot;
  a.x = aim.x;
  a.y = aim.y;
  EXPECT_FALSE(game->Perform(a));
  EXPECT_TRUE(shot && shot->layer() == layer::kBall) << "the shot settled on the board";
  const GameObject* liana = mainscript::Instance->ElectricLiana.get();
  return {shot ? shot->position() : Vec3{}, mainscript::score, !placed, liana && liana->activeSelf()};
}

}  // namespace hp::testing
