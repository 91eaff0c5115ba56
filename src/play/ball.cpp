#include "play/ball.h"

#include "level/grid.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace hp {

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
  // The flight itself belongs to the shot; the bubble is sent up and released shortly after.
  if (Rigidbody2D* body = gameObject().GetComponent<Rigidbody2D>()) body->SetVelocity({0, 12});
  Invoke("StartFall", 0.4f, [this] { StartFall(); });
}

}  // namespace hp
