// Falling: whether a bubble still hangs from an anchor, its release under gravity, and the
// flight of a rescued target.
#include "play/grid.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "play/ball.h"
#include "play/main_script.h"
#include "play/smooth_move.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/value_curve.h"

namespace hp {

void ball::connectNearBalls(std::span<Collider2D* const> hits) {
  nearBalls.clear();
  for (Collider2D* c : hits) {
    // Stops at eight entries, the bubble itself included when its own collider is among the hits.
    if (nearBalls.size() > 7) break;
    // A bubble has a box and a circle: it is one neighbour, however many of its shapes touch.
    if (!findInArray(nearBalls, &c->gameObject())) nearBalls.push_back(c->gameObject().self());
  }
  countNEarBalls = int(nearBalls.size());
}

bool ball::checkNearestBall(BallList& b) {
  mainscript* m = mainscript::Instance.get();
  if (!m) return true;  // no controller, no sweep: nothing falls
  GameObject& x = gameObject();
  bool anchor = false;
  if (LevelData::mode == ModeGame::Rounded)
    anchor = x.CompareTag("centerball");
  else if (GameObject* top = m->TopBorder.get())
    anchor = top->position().y - x.position().y <= 0.5f;
  if (anchor) {
    // The path that led here hangs too.
    addFrom(b, m->controlArray);
    b.clear();
    return true;
  }
  if (findInArray(m->controlArray, &x)) {
    b.clear();
    return true;
  }
  b.push_back(x.self());
  const Vec2 at = x.position().xy();
  for (const Ref<GameObject>& r : nearBalls) {
    GameObject* n = r.get();
    if (!n || n == &x || !OnBoard(*n)) continue;
    const float d = Distance(n->position().xy(), at);
    if (d <= 0 || d > 0.9f || findInArray(b, n)) continue;
    ++m->arraycounter;
    if (ball* nb = n->GetComponent<ball>(); nb && nb->checkNearestBall(b)) return true;
  }
  return false;
}

void ball::StartFall() {
  SetEnabled(false);
  if (GameObject* cell = mesh.get())
    if (Grid* g = cell->GetComponent<Grid>()) g->SetBusy({});
  GameObject& self = gameObject();
  if (self.removing()) return;
  // Let go a second time (the win lets every bubble go twice), a target is not collected again.
  if (isTarget && !falling) {
    if (LevelData::mode == ModeGame::Vertical) {
      if (const Template* star = engine().FindTemplate("Prefabs/TargetStar"))
        engine().Instantiate(*star, self.position());
    } else if (LevelData::mode == ModeGame::Animals) {
      StartRoutine(FlyToTarget());
    }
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
    circle->SetTrigger(false);
    circle->SetRadius(0.3f);
  }
  falling = true;
}

Routine ball::FlyToTarget() {
  if (mainscript* m = mainscript::Instance.get(); m && m->TargetCounter < m->TotalTargets) ++m->TargetCounter;
  Engine& e = engine();
  GameObject& self = gameObject();
  const Vec3 from = self.position();
  // To the counter, as the stars and the wheel's hub go.
  const Vec3 to = TargetCounterInWorld(e, {2.3f, 6, 0});
  ValueCurve curveX, curveY;
  curveX.AddKey(0, from.x);
  curveX.AddKey(0.5f, to.x);
  curveY.AddKey(0, from.y);
  curveY.AddKey(0.2f, from.y - 1);
  curveY.AddKey(0.5f, to.y);
  const double start = e.time();
  float previous = 0;
  for (;;) {
    if (previous >= 0.6f) {
      e.Destroy(&self);
      co_return;
    }
    const float t = float(e.time() - start);
    self.SetPosition({curveX.Evaluate(t), curveY.Evaluate(t), 0});
    self.SetRotation(self.rotation() * Quat::AngleAxis(10, {0, 0, -1}));
    previous = t;
    co_await EndOfFrame{};
  }
}

}  // namespace hp
