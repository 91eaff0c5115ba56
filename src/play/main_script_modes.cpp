// The controller's side of the level modes: the release of the wheel's hub, the goal of
// each mode, and the whole-field drop and lift.
#include "play/creator_ball.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "play/ball.h"
#include "play/bouncer.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "play/smooth_move.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/value_curve.h"

namespace hp {

bool mainscript::TargetsReached(GameState state) const {
  switch (LevelData::mode) {
    case ModeGame::Vertical:
      return TargetCounter >= 6 && state == GameState::Playing;
    case ModeGame::Rounded:
      // Freed during a pause, the hub wins once play is back.
      return TargetCounter >= 1 && (state == GameState::WaitForTarget2 || state == GameState::Playing);
    case ModeGame::Animals:
      // A level with no animal to rescue has no goal to reach.
      return TotalTargets > 0 && TargetCounter >= TotalTargets && state == GameState::Playing;
  }
  return false;
}

void mainscript::CheckFreeChicken() {
  // Also under a menu or during a hold: a burst or a fall then may be what frees the hub.
  const GameState s = GamePlay::GameStatus();
  if (LevelData::mode == ModeGame::Rounded && s != GameState::Win && s != GameState::GameOver)
    StartRoutine(CheckFreeChickenCor());
}

bool mainscript::CentreIsFree() const {
  const GameObject* container = Balls.get();
  if (!container) return false;
  for (const Ref<GameObject>& child : container->children()) {
    const GameObject* b = child.get();
    if (!b || b->CompareTag("Ball") || b->CompareTag("centerball")) continue;
    const ball* bb = b->GetComponent<ball>();
    if (!bb || !bb->Destroyed()) return false;
  }
  return true;
}

Routine mainscript::CheckFreeChickenCor() {
  Engine& e = engine();
  const unsigned hold = ++holdTicket_;
  // While a check is under way the level is not lost: the hub may yet be free.
  ++hubChecks_;
  struct Underway {
    int& checks;
    ~Underway() { --checks; }
  } underway{hubChecks_};
  co_await EndOfFrame{};
  // A menu opened in this frame keeps its pause; the check goes on under it.
  if (GamePlay::GameStatus() == GameState::Playing) GamePlay::SetGameStatus(GameState::WaitForTarget2);
  // Long enough for the burst and whatever it loosened to be seen going.
  co_await WaitForSeconds{3};
  // Several checks can be under way (two callers in one frame, or a menu closed during a
  // hold); the hub is freed by the first that finds the centre free, and only once.
  if (hubFreed_) co_return;
  if (!CentreIsFree()) {
    GetColorsInGame();
    // Only the latest hold ends it, and a menu opened meanwhile keeps its own state.
    if (hold == holdTicket_ && GamePlay::GameStatus() == GameState::WaitForTarget2)
      GamePlay::SetGameStatus(GameState::Playing);
    co_return;
  }

  if (GamePlay::GameStatus() == GameState::Playing) GamePlay::SetGameStatus(GameState::WaitForTarget2);
  hubFreed_ = true;
  TargetCounter += 1;
  GameObject* centre = e.FindWithTag("centerball");
  if (!centre) co_return;
  Ref<GameObject> hub = centre->self();
  if (SpriteRenderer* sprite = centre->GetComponent<SpriteRenderer>()) sprite->SetSortingLayer("UI layer");
  // A dip, then up and away to the counter, spinning.
  const Vec3 from = centre->position();
  const Vec3 to = TargetCounterInWorld(e, {2.3f, 6, 0});
  ValueCurve x{{0, from.x}, {0.5f, to.x}};
  ValueCurve y{{0, from.y}, {0.5f, to.y}};
  y.AddKey(0.2f, from.y - 1);
  const double start = e.time();
  for (;;) {
    GameObject* c = hub.get();
    if (!c) co_return;
    const float t = float(e.time() - start);
    c->SetPosition({x.Evaluate(t), y.Evaluate(t), 0});
    c->SetRotation(c->rotation() * Quat::AngleAxis(10, {0, 0, -1}));
    co_await EndOfFrame{};
    if (t >= 0.6f) {
      if (GameObject* done = hub.get()) e.Destroy(done);
      co_return;
    }
  }
}

void mainscript::dropDown() {
  Engine& e = engine();
  dropingDown = true;
  fixedBalls.clear();
  for (bouncer* b : e.FindObjectsOfType<bouncer>()) fixedBalls.push_back(b->gameObject().self());
  GameObject* creator = e.Find("Creator");
  creatorBall* builder = creator ? creator->GetComponent<creatorBall>() : nullptr;
  // A bubble finds the cell below it by the cells' colliders, which rest switched off
  // between shots.
  if (builder) builder->EnableGridColliders();
  // Walk the snapshot: lowering starts tweens, which may not change the list we read.
  const BallList snapshot = fixedBalls;
  for (const Ref<GameObject>& r : snapshot)
    if (GameObject* o = r.get(); o && o->layer() == layer::kBall)
      if (bouncer* b = o->GetComponent<bouncer>()) b->dropDown();
  if (builder) {
    builder->OffGridColliders();
    builder->createRow(0);
  }
}

void mainscript::dropUp() {
  if (dropingDown) return;
  Engine& e = engine();
  if (creatorBall* builder = creatorBall::Instance.get()) builder->AddMesh();
  dropingDown = true;
  GameObject* meshes = e.Find("-Meshes");
  if (!meshes) return;
  Ref<mainscript> me = SelfRef<mainscript>();
  e.tweens().MoveBy(meshes->self(), {0, 0.5f, 0}, 0.3f, Ease::kLinear, [me] {
    if (mainscript* m = me.get()) m->OnMoveFinished();
  });
}

}  // namespace hp
