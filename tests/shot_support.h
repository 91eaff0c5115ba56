#pragma once
// Aiming and releasing as a player does, and a look at the supply boxes.
#include <gtest/gtest.h>

#include "headless_game.h"
#include "play/grid.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/camera.h"
#include "platform/physics.h"

namespace hp::testing {

inline GameObject* BoxOccupant(const Ref<GameObject>& box) {
  Grid* g = box ? box->GetComponent<Grid>() : nullptr;
  return g ? g->Busy() : nullptr;
}
inline GameObject* CatapultBubble() { return BoxOccupant(mainscript::Instance->boxCatapult); }
inline GameObject* SecondBubble() { return BoxOccupant(mainscript::Instance->boxSecond); }

// A bubble rests in the catapult, may be launched, and no shot is alive.
inline bool Launchable() {
  GameObject* g = CatapultBubble();
  const ball* b = g ? g->GetComponent<ball>() : nullptr;
  return b && b->newBall && !b->launched && !mainscript::Instance->newBall2;
}

// Press and release at a world point: two frames.
inline void ReleaseAt(HeadlessGame& game, Vec2 world) {
  const Vec2 screen = game.engine().mainCamera()->WorldToScreenPoint({world.x, world.y, 0});
  game.input().Press(screen);
  game.input().Release(screen);
  game.RunFrames(2);
}

// Waits for a launchable bubble and releases at the point; the bubble that was in the
// catapult (launched or not).
inline Ref<GameObject> Fire(HeadlessGame& game, Vec2 world) {
  EXPECT_TRUE(game.RunUntil(Launchable, 10)) << "no bubble could be launched";
  GameObject* g = CatapultBubble();
  if (!g) return {};
  Ref<GameObject> shot = g->self();
  ReleaseAt(game, world);
  return shot;
}

inline bool Flying(const Ref<GameObject>& shot) {
  const ball* b = shot ? shot->GetComponent<ball>() : nullptr;
  return b && b->setTarget;
}

inline Vec2 VelocityOf(const Ref<GameObject>& shot) {
  const Rigidbody2D* body = shot ? shot->GetComponent<Rigidbody2D>() : nullptr;
  return body ? body->velocity() : Vec2{};
}

}  // namespace hp::testing
