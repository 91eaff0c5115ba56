/*
 * Moves a bubble by tweens that keep its depth: into the catapult, where the arrival callback
 * makes it launchable, or down to a cell found by a physics query.
 */
#include "play/bouncer.h"

#include "play/grid.h"
#include "level/layers.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace hp {

void bouncer::bounceToCatapult(Vec3 target) {
  GameObject& self = gameObject();
  Ref<bouncer> me = SelfRef<bouncer>();
  // The callback holds a Ref, so a bubble removed on the way is skipped.
  engine().tweens().MoveTo(self.self(), {target.x, target.y, self.position().z}, 0.3f, Ease::kLinear, [me] {
    if (bouncer* b = me.get()) b->newBall();
  });
  Grid::waitForAnim = false;
}

void bouncer::bounceTo(Vec3 target) {
  GameObject& self = gameObject();
  const Vec3 to{target.x, target.y, self.position().z};
  const GameState s = GamePlay::GameStatus();
  if (s == GameState::Playing)
    engine().tweens().MoveTo(self.self(), to, 0.3f, Ease::kLinear);
  else if (s == GameState::Win)
    engine().tweens().MoveTo(self.self(), to, 0.00001f, Ease::kLinear);
}

void bouncer::newBall() {
  if (ball* b = gameObject().GetComponent<ball>()) b->newBall = true;
  Grid::waitForAnim = false;
}

void bouncer::checkNextNearestColor(BallList& b, int counter) { CollectSameColor(gameObject(), b, counter); }

void bouncer::dropDown() {
  GameObject& self = gameObject();
  const Vec3 x = self.position();
  const Vec3 unshifted{x.x - offset, x.y, x.z};
  for (Collider2D* c : engine().physics().OverlapCircleAll(x.xy(), 0.5f, layer::Bit(layer::kMesh))) {
    GameObject& cell = c->gameObject();
    const Vec3 p = cell.position();
    // Only a cell more than 0.1 lower will do: from y 0, one at -0.58 passes (-0.48 < 0), one at 0
    // does not.
    if (Distance(unshifted.xy(), p.xy()) > 0.9f || !(p.y + 0.1f < x.y)) continue;
    const Grid* g = cell.GetComponent<Grid>();
    const float cellOffset = g ? g->offset : 0;
    // For a shifted row the bubble keeps its own x plus the shift; otherwise it takes the cell's
    // x.
    bounceTo(cellOffset > 0 ? Vec3{x.x + cellOffset, p.y, 0} : Vec3{p.x, p.y, 0});
    return;
  }
}

}  // namespace hp
