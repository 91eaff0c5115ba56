/*
 * Tracks which bubble sits on each place and feeds the catapult. The second box asks the
 * controller for a new bubble, the catapult box takes over what the second holds, and a supply box
 * lets go once its bubble has gone. Both boxes hold the same bubble until it is far enough from
 * the second. Grid::waitForAnim suspends this taking and releasing.
 */
#include "play/grid.h"

#include <climits>
#include <cmath>

#include "level/layers.h"
#include "level/level_data.h"
#include "play/ball.h"
#include "play/bouncer.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace hp {

bool Grid::waitForAnim = false;

BubblesOnCells FindBubblesOnCells(Engine& engine, float radius) {
  BubblesOnCells out;
  std::vector<Vec2> at;
  for (GameObject* cell : engine.FindAllWithTag("Mesh"))
    if (Grid* grid = cell->GetComponent<Grid>()) {
      // Both lists grow together, so index i names the same cell in each; a tagged object without
      // a Grid enters neither.
      out.cells.push_back(grid);
      at.push_back(cell->position().xy());
    }
  out.on = engine.physics().OverlapCirclesAll(at, radius, layer::Bit(layer::kBall));
  return out;
}

int Grid::SortingOrderFor(float y) {
  // Height 0 gives 10, height -5 gives 20 and height 5 gives ⌊6.67⌋ = 6.
  const double v = std::floor((1.0 / (double(y) + 10.0)) * 100.0);
  // At height -10 the division yields infinity, and converting that or a value beyond int's range
  // is undefined, so both become INT_MIN.
  if (!std::isfinite(v) || v < double(INT_MIN) || v > double(INT_MAX)) return INT_MIN;
  return int(v);
}

void Grid::SetBusy(Ref<GameObject> occupant) {
  if (GameObject* b = occupant.get()) {
    ball* bb = b->GetComponent<ball>();
    if (bb && !bb->NotSorting) {
      SpriteRenderer* sprite = b->GetComponent<SpriteRenderer>();
      if (sprite) sprite->SetSortingOrder(SortingOrderFor(gameObject().position().y));
      bb->mesh = gameObject().self();
      // Comes after the height's order so that it wins, wherever the place is.
      if (sprite && b->CompareTag("centerball")) sprite->SetSortingOrder(100);
    }
  }
  busy = occupant;
}

// Needs both places occupied. Only the bubble from here is sent moving; the references trade at
// once without SetBusy, so neither drawing order changes here.
void Grid::BounceFrom(GameObject& box) {
  Grid* other = box.GetComponent<Grid>();
  if (!other || !other->Busy() || !Busy()) return;
  if (bouncer* mover = Busy()->GetComponent<bouncer>()) mover->bounceTo(box.position());
  Ref<GameObject> mine = busy;
  busy = other->busy;
  other->busy = mine;
}

void Grid::destroy() {
  gameObject().SetTag("Mesh");
  if (GameObject* b = Busy()) engine().Destroy(b);
  busy = {};
}

void Grid::Start() {
  const std::string& name = gameObject().name();
  if (name == "boxCatapult") kind_ = Kind::kCatapult;
  if (name == "boxSecond") kind_ = Kind::kSecond;
  if (name == "boxFirst") kind_ = Kind::kFirst;
  // A plain cell only holds what sits on it.
  if (kind_ == Kind::kCell) StopUpdates();
}

void Grid::Update() {
  if (kind_ == Kind::kCell) return;
  GameObject* occupant = Busy();
  if (!occupant) {
    if (kind_ == Kind::kCatapult && !waitForAnim) {
      Grid* second = boxSecond ? boxSecond->GetComponent<Grid>() : nullptr;
      // A bubble already launched from there (a bonus shot) is on its way, not next in line:
      // taking it again would fire it twice.
      GameObject* next = second ? second->Busy() : nullptr;
      const ball* nb = next ? next->GetComponent<ball>() : nullptr;
      if (next && !(nb && nb->setTarget)) {
        if (bouncer* mover = next->GetComponent<bouncer>()) mover->bounceToCatapult(gameObject().position());
        busy = next->self();
      }
    } else if (kind_ == Kind::kSecond && !waitForAnim) {
      const GameState s = GamePlay::GameStatus();
      const bool feeding = s == GameState::Playing || s == GameState::Win || s == GameState::WaitForTarget2;
      if (feeding && LevelData::LimitAmount() > 0)
        if (mainscript* m = mainscript::Instance.get()) busy = RefOf(m->createFirstBall(gameObject().position()));
    }
    return;
  }
  // ChangeBoost trades the occupants at once while the bubbles still travel; measured now, the
  // second box could find its new bubble beyond 0.9 and drop it.
  if (waitForAnim) return;
  const float d = Distance(gameObject().position(), occupant->position());
  if (kind_ == Kind::kCatapult) {
    // Launched, not only in flight: a shot that meets a bubble at once (a wheel turned over
    // the catapult) has stopped again before this box looks, and kept would block the supply.
    if (ball* b = occupant->GetComponent<ball>(); b && (b->setTarget || b->launched)) busy = {};
  } else if (kind_ == Kind::kFirst) {
    if (d > 2) busy = {};
  } else if (kind_ == Kind::kSecond) {
    if (d > 0.9f) busy = {};
  }
}

void Grid::OnCollisionStay2D(const Collision2D& collision) {
  GameObject* other = collision.gameObject;
  // Only an empty place adopts what touches it.
  if (other && !Busy() && other->name().find("ball") != std::string::npos) busy = other->self();
}

}  // namespace hp
