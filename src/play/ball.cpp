#include "play/ball.h"

#include "level/grid.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "play/color_ball_script.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace hp {

void ball::SetDestroyed(bool value) {
  if (value) {
    GameObject& self = gameObject();
    if (BoxCollider2D* box = self.GetComponent<BoxCollider2D>()) box->SetEnabled(false);
    if (SpriteRenderer* sprite = self.GetComponent<SpriteRenderer>()) sprite->SetEnabled(false);
    if (ColorBallScript* look = self.GetComponent<ColorBallScript>()) look->DisableAnim();
  }
  destroyed_ = value;
}

void ball::SetHitBug1(int value) {
  if (value <= 2) hitBug_ = value;
}

void ball::Awake() {
  GameObject& self = gameObject();
  dropTarget = self.position();
  if (GameObject* container = engine().Find("-Ball")) Meshes = container->self();
  if (const mainscript* m = mainscript::Instance.get()) {
    bottomBorder = m->bottomBorder;
    topBorder = m->topBorder;
    leftBorder = m->leftBorder;
    rightBorder = m->rightBorder;
    gameOverBorder = m->gameOverBorder;
    isPaused = m->isPaused;
  }
}

void ball::connectNearBalls() {
  const std::uint32_t mask = layer::Bit(layer::kBall);
  const auto hits = engine().physics().OverlapCircleAll(gameObject().position().xy(), 0.5f, mask);
  nearBalls.clear();
  for (Collider2D* c : hits) {
    if (nearBalls.size() > 7) break;
    nearBalls.push_back(c->gameObject().self());
  }
  countNEarBalls = int(nearBalls.size());
}

void ball::StartFall() {
  SetEnabled(false);
  if (GameObject* cell = mesh.get())
    if (Grid* g = cell->GetComponent<Grid>()) g->SetBusy({});
  GameObject& self = gameObject();
  if (self.removing()) return;
  if (LevelData::mode == ModeGame::Vertical && isTarget) {
    if (const Template* star = engine().FindTemplate("Prefabs/TargetStar"))
      engine().Instantiate(*star, self.position());
  }
  setTarget = false;
  self.SetParent({});
  self.SetLayer(layer::kFalling);
  self.SetTag("Ball");
  Rigidbody2D* body = self.GetComponent<Rigidbody2D>();
  if (!body) body = &self.AddComponent<Rigidbody2D>();
  body->SetEnabled(true);
  body->SetBodyType(BodyType::kDynamic);
  body->SetGravityScale(1);
  body->fixedRotation = false;
  body->Refresh();
  const int kick = engine().random().Range(-2, 2);
  body->SetVelocity(body->velocity() + Vec2{float(kick), 0});
  if (CircleCollider2D* circle = self.GetComponent<CircleCollider2D>()) {
    circle->SetEnabled(true);
    circle->isTrigger = false;
    circle->radius = 0.3f;
    circle->Refresh();
  }
  falling = true;
}

void ball::PushBallAFterWin() {
  if (BoxCollider2D* box = gameObject().GetComponent<BoxCollider2D>()) {
    box->offset = {0, 0};
    box->size = {0.5f, 0.5f};
    box->Refresh();
  }
  setTarget = true;
  startTime = engine().time();
  target = {};
  Invoke("StartFall", 0.4f, [this] { StartFall(); });
}

void ball::CheckBallCrossedBorder() {
  PhysicsWorld& physics = engine().physics();
  const Vec2 at = gameObject().position().xy();
  if (!physics.OverlapCircleAll(at, 0.1f, layer::Bit(layer::kPopper)).empty() ||
      !physics.OverlapCircleAll(at, 0.1f, layer::Bit(layer::kNewBall)).empty())
    DestroySingle(gameObject());
}

// MERGE: the wobble lands with its own file; this empty body only keeps the branch linking.
void ball::PlayHitAnim(Vec3) {}

}  // namespace hp
