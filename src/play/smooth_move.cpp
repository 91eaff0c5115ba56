/*
 * Counts a star as soon as it wakes; then, only during play, puts it on the UI sorting layer and
 * flies it along two position curves until it destroys itself. The star's parent is moved under
 * "-Meshes" first, so Fly takes its start position after that change.
 */
#include "play/smooth_move.h"

#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/value_curve.h"

namespace hp {

void SmoothMove::Awake() {
  Engine& e = engine();
  GameObject& self = gameObject();
  if (GameObject* star = self.parentPtr())
    if (GameObject* meshes = e.Find("-Meshes")) star->SetParent(meshes->self(), true);
  mainscript* m = mainscript::Instance.get();
  if (GamePlay::GameStatus() != GameState::Playing) {
    // Placed while the level is being built: it counts where it stands.
    if (m) m->TargetCounter += 1;
    return;
  }
  if (SpriteRenderer* r = self.GetComponent<SpriteRenderer>()) r->SetSortingLayer("UI layer");
  if (m) m->TargetCounter += 1;
  StartRoutine(Fly());
}

Routine SmoothMove::Fly() {
  Engine& e = engine();
  GameObject& self = gameObject();
  const Vec3 p0 = self.position();
  ValueCurve x{{0, p0.x}, {0.5f, targetPos.x}};
  ValueCurve y{{0, p0.y}, {0.5f, targetPos.y}};
  y.AddKey(0.2f, p0.y - 4);
  const float speed = e.random().Range(0.4f, 0.6f);
  const double start = e.time();
  for (;;) {
    // This is curve time, not seconds: at speed 0.5 the last keys, at 0.5, are reached after 1
    // second and the loop ends after 2.
    const float s = float(e.time() - start) * speed;
    self.SetPosition({x.Evaluate(s), y.Evaluate(s), 0});
    co_await EndOfFrame{};
    if (s >= 1) {
      e.Destroy(&self);
      co_return;
    }
  }
}

}  // namespace hp
