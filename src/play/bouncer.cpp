#include "play/bouncer.h"

#include "level/grid.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "platform/engine.h"

namespace hp {

void bouncer::bounceToCatapult(Vec3 target) {
  GameObject& self = gameObject();
  Ref<bouncer> me = SelfRef<bouncer>();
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

}  // namespace hp
