/*
 * Gives a waking bubble its container and the field's borders, sends it off as a bonus shot after
 * a win, and pops it when it overlaps a popper or a supply bubble.
 */
#include "play/ball.h"

#include "play/grid.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace hp {

void ball::SetHitBug1(int value) {
  if (value <= 2) hitBug_ = value;
}

void ball::Awake() {
  GameObject& self = gameObject();
  dropTarget = self.position();
  if (GameObject* container = engine().Find("-Ball")) Meshes = container->self();
  // Copied by value; without a controller the member defaults stay.
  if (const mainscript* m = mainscript::Instance.get()) {
    bottomBorder = m->bottomBorder;
    topBorder = m->topBorder;
    leftBorder = m->leftBorder;
    rightBorder = m->rightBorder;
    gameOverBorder = m->gameOverBorder;
    isPaused = m->isPaused;
  }
}

void ball::PushBallAFterWin() {
  if (BoxCollider2D* box = gameObject().GetComponent<BoxCollider2D>()) {
    box->SetOffset({0, 0});
    box->SetSize({0.5f, 0.5f});
  }
  setTarget = true;
  // ApplyBorders measures a shot's age from here and pops it past kLostShotSeconds, so an old
  // start time would end this flight early.
  startTime = engine().time();
  target = {};
  Invoke("StartFall", 0.4f, [this] { StartFall(); });
}

void ball::CheckBallCrossedBorder() {
  if (destroyed) return;  // popping already: it scores once
  PhysicsWorld& physics = engine().physics();
  const Vec2 at = gameObject().position().xy();
  if (!physics.OverlapCircleAll(at, 0.1f, layer::Bit(layer::kPopper)).empty() ||
      !physics.OverlapCircleAll(at, 0.1f, layer::Bit(layer::kNewBall)).empty())
    DestroySingle(gameObject());
}

}  // namespace hp
