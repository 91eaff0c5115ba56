// Pops of single bubbles, as far as a shot needs them. The colour match itself, the
// paced group pop and its praise come with colour matching.
#include "level/layers.h"
#include "level/level_data.h"
#include "play/ball.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace hp {

namespace {

// Neighbour queries mask on the ball layer, so the move hides a popping bubble from them; objects
// whose name does not begin with "ball" keep their layer.
void ToPopLayer(GameObject& g) {
  if (g.name().rfind("ball", 0) == 0) g.SetLayer(layer::kDefault);
}

}  // namespace

void ball::explode() { StartRoutine(PopRoutine()); }

Routine ball::PopRoutine() {
  Engine& e = engine();
  GameObject& self = gameObject();
  const double start = e.time();
  const double end = start + 0.1;
  // The growth runs from the current scale to 1.2 times it in 0.1 s: after 0.05 s the factor is
  // 0.5 and the scale 1.1 times the start.
  const Vec3 s0 = self.localScale();
  const Vec3 s1 = s0 * 1.2f;
  // Both colliders go off before the first wait, so nothing can hit the bubble while it swells.
  if (CircleCollider2D* c = self.GetComponent<CircleCollider2D>()) c->SetEnabled(false);
  if (BoxCollider2D* b = self.GetComponent<BoxCollider2D>()) b->SetEnabled(false);
  // A pause ends the growth early rather than holding it; the burst and the removal still follow.
  while (!isPaused && end > e.time()) {
    gameObject().SetLocalScale(s0 + (s1 - s0) * Clamp01(float((e.time() - start) * 10)));
    co_await EndOfFrame{};
  }
  const Vec3 at = gameObject().position();
  if (const mainscript* m = mainscript::Instance.get(); m && m->bubbleParticlesPrefab) {
    Ref<GameObject> burst = e.Instantiate(m->bubbleParticlesPrefab, at + Vec3{0, 0, -20});
    if (GameObject* cell = mesh.get())
      if (GameObject* b = burst.get()) b->SetParent(cell->self(), true);
  }
  if (LevelData::mode == ModeGame::Vertical && isTarget)
    if (const mainscript* m = mainscript::Instance.get(); m && m->targetStarPrefab)
      e.Instantiate(m->targetStarPrefab, at);
  e.Destroy(&gameObject(), 1.0f);
}

void ball::DestroySingle(GameObject& obj, float) {
  mainscript* m = mainscript::Instance.get();
  if (m) m->bounceCounter = 0;
  ToPopLayer(obj);
  ball* popped = obj.GetComponent<ball>();
  if (popped) {
    popped->explode();
    popped->SetDestroyed(true);
  }
  if (m) m->PopupScore(10, gameObject().position());
}

void ball::DestroyCor(std::vector<Ref<GameObject>> b, float speed) { StartRoutine(DestroySequence(std::move(b), speed)); }

// The list is taken by value because the routine outlives the call: the caller may change its own
// list during the waits.
Routine ball::DestroySequence(std::vector<Ref<GameObject>> b, float speed) {
  mainscript* m = mainscript::Instance.get();
  if (m) m->bounceCounter = 0;
  int scoreCounter = 0, rate = 0;
  for (const Ref<GameObject>& entry : b) {
    GameObject* g = entry.get();
    // A bubble removed during an earlier wait is skipped and earns no points.
    if (!g) continue;
    ToPopLayer(*g);
    ball* popped = g->GetComponent<ball>();
    if (popped) popped->explode();
    // The bonus grows by 10 with each bubble after the first: one gives 10, two give 10 + 10 + 10
    // = 30, three give 60 and four give 100.
    if (scoreCounter >= 4) {
      rate += 10;
      scoreCounter += rate;
    }
    scoreCounter += 10;
    if (popped) popped->SetDestroyed(true);
    co_await WaitForSeconds{speed};
  }
  // The controller is looked up again, since it may have gone during the waits.
  if ((m = mainscript::Instance.get())) m->PopupScore(scoreCounter, gameObject().position());
}

// Until colour matching arrives every shot counts as one that burst nothing.
void ball::checkNearestColor() {
  mainscript* m = mainscript::Instance.get();
  if (!m) return;
  m->countOfPreparedToDestroy = 1;
  // Pops set this counter back to 0, so it counts the shots in a row that burst nothing.
  m->bounceCounter += 1;
  m->SetComboCount(0);
  m->dropingDown = false;
}

}  // namespace hp
