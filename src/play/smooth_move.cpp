/*
 * Adds a collected target to the count and, during play, sends its star to the counter on the HUD.
 * Awake counts at once in either case, so the number does not wait for the flight. Fly then asks
 * TargetCounterInWorld for the destination and moves the object frame by frame until it destroys
 * it.
 */
#include "play/smooth_move.h"

#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui.h"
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

Vec3 TargetCounterInWorld(Engine& e, Vec3 otherwise) {
  const GameObject* counter = e.FindAny("Canvas/TopBar/TargetIcon");
  const UiRect* rect = counter && counter->activeInHierarchy() ? counter->GetComponent<UiRect>() : nullptr;
  const Camera* cam = e.mainCamera();
  if (!rect || !cam) return otherwise;
  const UiRect::Rect r = rect->ScreenRect();
  Vec3 at = cam->ScreenToWorldPoint({r.x + r.w / 2, r.y + r.h / 2});
  at.z = 0;
  return at;
}

Routine SmoothMove::Fly() {
  Engine& e = engine();
  GameObject& self = gameObject();
  const Vec3 p0 = self.position();
  // The HUD keeps its place on screen while the star flies, so the target is read once.
  const Vec3 to = TargetCounterInWorld(engine(), targetPos);
  ValueCurve x{{0, p0.x}, {0.5f, to.x}};
  ValueCurve y{{0, p0.y}, {0.5f, to.y}};
  // The middle key makes the star dip 4 units below its start before it heads for the counter. At
  // a speed of 0.5 the dip comes after 0.4 seconds, the counter after 1 and the removal after 2.
  y.AddKey(0.2f, p0.y - 4);
  const float speed = e.random().Range(0.4f, 0.6f);
  const double start = e.time();
  for (;;) {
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
