// The hit wobble of a bubble.
#include <cmath>
#include <limits>

#include "level/layers.h"
#include "play/ball.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace hp {

namespace {
constexpr std::size_t kMaxWobbling = 50;
constexpr float kTouchRadius = 0.5f;
constexpr float kNeighbourForce = 0.15f;

// One step of the spreading, from bubble b: its touching bubbles join, each spreading on
// before the next is looked at.
void Spread(ball& b, Vec3 newBallPos) {
  mainscript* m = mainscript::Instance.get();
  if (!m) return;
  auto& table = m->animTable;
  GameObject& self = b.gameObject();
  // The spreading below only starts routines and queries, so these colliders stay valid.
  const std::vector<Collider2D*> touching =
      b.engine().physics().OverlapCircleAll(self.position().xy(), kTouchRadius, layer::Bit(layer::kBall));
  for (Collider2D* c : touching) {
    if (table.size() >= kMaxWobbling) break;
    GameObject& other = c->gameObject();
    if (&other == &self || table.count(&other)) continue;
    if (ball* near = other.GetComponent<ball>()) near->PlayHitAnimCorStart(newBallPos, kNeighbourForce);
  }
  // The limit holds for this bubble too: a spreading that filled the table without
  // reaching back here leaves it out.
  if (!touching.empty() && !table.count(&self) && table.size() < kMaxWobbling)
    b.PlayHitAnimCorStart(touching.front()->gameObject().position(), 0);
}

}  // namespace

void ball::PlayHitAnim(Vec3 newBallPos) {
  mainscript* m = mainscript::Instance.get();
  if (!m) return;
  m->animTable.clear();
  Spread(*this, newBallPos);
}

void ball::PlayHitAnimCorStart(Vec3 newBallPos, float force) {
  if (animStarted) return;
  StartRoutine(PlayHitAnimCor(newBallPos, force));
  // Spread only from a bubble that joined: one whose routine could not start would be
  // offered again by every neighbour.
  const mainscript* m = mainscript::Instance.get();
  if (m && m->animTable.count(&gameObject())) Spread(*this, newBallPos);
}

Routine ball::PlayHitAnimCor(Vec3 newBallPos, float force) {
  GameObject& self = gameObject();
  animStarted = true;
  if (mainscript* m = mainscript::Instance.get()) m->animTable[&self] = self.self();
  if (self.CompareTag("centerball")) co_return;  // the hub stays marked and never moves
  co_await NextFixedStep{};

  Engine& e = engine();
  const Vec3 at = self.position();
  const float distance = Distance(at, newBallPos);
  // On the impact point itself the push is undefined (infinite force, no direction): the
  // goal is not a number and the bubble stays put.
  force += distance > 0 ? 1 / distance : std::numeric_limits<float>::infinity();
  Vec3 push = at - newBallPos;
  const GameObject* parent = self.parentPtr();
  if (!parent) {
    animStarted = false;
    co_return;
  }
  // The push is on screen; the bubble moves in the board's frame, which turns on the wheel.
  if (const GameObject* board = parent->parentPtr())
    push = Rotate(Quat::AngleAxis(board->rotation().ZDegrees(), {0, 0, -1}), push);
  push = Normalized(push);

  const Vec3 start = self.localPosition();
  const Vec3 goal = start + push * force / 10;
  const float speed = force * 5;
  const bool defined = !std::isnan(goal.x);
  auto interrupted = [&] { return self.removing() || falling; };

  double clockStart = e.time();
  for (float t = 0; t < 1 && defined;) {
    t = float(e.time() - clockStart) * speed;
    if (interrupted()) co_return;
    self.SetLocalPosition(start + (goal - start) * Clamp01(t));
    co_await EndOfFrame{};
  }
  const Vec3 last = self.localPosition();
  clockStart = e.time();
  for (float t = 0; t < 1 && defined;) {
    t = float(e.time() - clockStart) * speed;
    if (interrupted()) co_return;
    self.SetLocalPosition(last + (start - last) * Clamp01(t));
    co_await EndOfFrame{};
  }
  self.SetLocalPosition(start);
  animStarted = false;
}

}  // namespace hp
