// Colour matching and popping: the group a settled shot joins, the paced pop sequence and
// its score, the pop of one bubble, and the other ways a bubble bursts.
#include <algorithm>

#include "play/creator_ball.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "play/ball.h"
#include "play/bouncer.h"
#include "play/color_ball_script.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "ui/sound_base.h"

namespace hp {

int ball::fireworks = 0;

namespace {

// A popping bubble leaves the "Ball" layer so that no neighbour query sees it again.
void LeaveBoard(GameObject& object) {
  if (IsBubbleName(object)) object.SetLayer(layer::kDefault);
}

void StartPop(GameObject& object) {
  if (ball* b = object.GetComponent<ball>()) b->growUp();
}

void MarkDestroyed(GameObject& object) {
  if (ball* b = object.GetComponent<ball>()) b->SetDestroyed(true);
}

}  // namespace

void ball::SetDestroyed(bool value) {
  if (value) {
    GameObject& self = gameObject();
    if (BoxCollider2D* box = self.GetComponent<BoxCollider2D>()) box->SetEnabled(false);
    if (SpriteRenderer* sprite = self.GetComponent<SpriteRenderer>()) sprite->SetEnabled(false);
    if (ColorBallScript* look = self.GetComponent<ColorBallScript>()) look->DisableAnim();
  }
  destroyed = value;
}

void ball::checkNearestColor() {
  Engine& e = engine();
  GameObject& shot = gameObject();
  const std::string tag = shot.tag();
  // A rainbow bubble on the board takes the colour of whatever touches it.
  for (ball* other : e.FindObjectsOfType<ball>()) {
    GameObject& g = other->gameObject();
    if (g.layer() == layer::kBall && g.name().find("Rainbow") != std::string::npos) g.SetTag(tag);
  }

  auto group = std::make_shared<BallList>();
  group->push_back(shot.self());
  const Vec2 at = shot.position().xy();
  // A shot that popped on its way joins nothing.
  if (!destroyed)
    for (GameObject* g : e.FindAllWithTag(tag)) {
      if (!OnBoard(*g)) continue;
      const float d = Distance(g->position().xy(), at);
      if (d <= 0 || d > 0.9f || findInArray(*group, g)) continue;
      group->push_back(g->self());
      if (bouncer* bo = g->GetComponent<bouncer>()) bo->checkNextNearestColor(*group, 0);
    }

  mainscript* m = mainscript::Instance.get();
  if (m) m->countOfPreparedToDestroy = int(group->size());
  if (group->size() >= 3) {
    // The whole group leaves the board now, though it pops over the next frames: no later
    // match, fall or count may take a bubble of it again.
    for (const Ref<GameObject>& r : *group)
      if (ball* b = r ? r->GetComponent<ball>() : nullptr) b->destroyed = true;
    if (m) m->SetComboCount(m->ComboCount() + 1);
    DestroyCor(group, 1e-5f);
    if (m) m->CheckFreeChicken();
  } else if (m) {
    m->CountMiss();
  }
  // The running sequence holds the list too: emptying it is what paces a big group.
  group->clear();
  if (m) m->dropingDown = false;
  FindLight(shot);
}

void ball::checkNextNearestColor(BallList& b, int counter) { CollectSameColor(gameObject(), b, counter); }

// The controller runs the sequence, not the shot, although the shot comes first in it: a shot
// is gone 1.1 s after its own pop, long before the last of a big group has popped.
Routine mainscript::PopInTurn(Ref<GameObject> shot, std::shared_ptr<BallList> b, float speed) {
  const BallList entries = *b;
  bounceCounter = 0;
  int scoreCounter = 0, rate = 0, soundPool = 0;
  Vec3 shotAt = shot ? shot->position() : Vec3{};
  for (const Ref<GameObject>& entry : entries) {
    GameObject* e = entry.get();
    if (!e) continue;
    LeaveBoard(*e);
    StartPop(*e);
    ++soundPool;
    if (Collider2D* first = shot ? shot->GetComponent<Collider2D>() : nullptr) first->SetEnabled(false);
    if (scoreCounter >= 4) {
      rate += 10;
      scoreCounter += rate;
    }
    scoreCounter += 10;
    if (b->size() >= 11 && engine().random().Range(0, 10) >= 6 && perfect) perfect->SetActive(true);
    MarkDestroyed(*e);
    if (b->size() < 10 || soundPool % 20 == 0) co_await WaitForSeconds{speed};
    if (shot) shotAt = shot->position();
  }
  PopupScore(scoreCounter, shotAt);
}

void ball::DestroyCor(std::shared_ptr<BallList> b, float speed) {
  if (mainscript* m = mainscript::Instance.get()) m->StartRoutine(m->PopInTurn(gameObject().self(), std::move(b), speed));
}

Routine ball::explode() {
  Engine& e = engine();
  GameObject& self = gameObject();
  const double start = e.time();
  const double end = start + 0.1;
  const Vec3 s0 = self.localScale();
  const Vec3 s1 = s0 * 1.2f;
  if (CircleCollider2D* circle = self.GetComponent<CircleCollider2D>()) circle->SetEnabled(false);
  if (BoxCollider2D* box = self.GetComponent<BoxCollider2D>()) box->SetEnabled(false);
  while (!isPaused && end > e.time()) {
    const float t = std::clamp(float(e.time() - start) * 10.0f, 0.0f, 1.0f);
    self.SetLocalScale(s0 + (s1 - s0) * t);
    co_await EndOfFrame{};
  }
  mainscript* m = mainscript::Instance.get();
  if (m && m->bubbleParticlesPrefab) {
    Ref<GameObject> burst = e.Instantiate(m->bubbleParticlesPrefab, self.position() + Vec3{0, 0, -20});
    if (GameObject* cell = mesh.get(); cell && burst) burst->SetParent(cell->self(), true);
  }
  CheckNearCloud();
  if (m && LevelData::mode == ModeGame::Vertical && isTarget && m->targetStarPrefab)
    e.Instantiate(m->targetStarPrefab, self.position());
  e.Destroy(&self, 1.0f);
}

void ball::DestroySingle(GameObject& obj, float speed) {
  (void)speed;
  mainscript* m = mainscript::Instance.get();
  if (m) m->bounceCounter = 0;
  LeaveBoard(obj);
  StartPop(obj);
  if (obj.CompareTag("light")) {
    if (SoundBase* sound = SoundBase::Instance.get()) sound->PlayOneShot(sound->spark);
    if (ball* light = obj.GetComponent<ball>()) light->DestroyLine();
  }
  MarkDestroyed(obj);
  // The points show where the popping shot is, not the popped bubble.
  if (m) m->PopupScore(10, gameObject().position());
}

void ball::SplashDestroy() {
  if (setTarget)
    if (mainscript* m = mainscript::Instance.get()) m->newBall2 = {};
  engine().Destroy(&gameObject());
}

void ball::growUp() { StartRoutine(explode()); }
void ball::growUpDelayed() { growUp(); }

void ball::growUpPlaySound() {
  const int k = engine().random().Range(2, 10);
  Invoke("growUpDelayed", 1.0f / float(k), [this] { growUpDelayed(); });
}

void ball::destroy(std::shared_ptr<BallList> b, float speed) { DestroyCor(std::move(b), speed); }

void ball::destroy() {
  growUpPlaySound();
  destroy(gameObject());
}

void ball::destroy(GameObject& obj) {
  LeaveBoard(obj);
  if (mainscript* m = mainscript::Instance.get()) m->bounceCounter = 0;
  // The flag only: colliders and picture stay on until the pop switches the colliders off.
  if (ball* b = obj.GetComponent<ball>()) b->destroyed = true;
  StartPop(obj);
}

void ball::ShowFirework() {
  ++fireworks;
  if (fireworks <= 2)
    if (SoundBase* sound = SoundBase::Instance.get()) sound->PlayOneShot(sound->hit);
}

void ball::changeNearestColor() {
  creatorBall* builder = creatorBall::Instance.get();
  if (!builder) return;
  BallList seen;
  for (Collider2D* c : engine().physics().OverlapCircleAll(gameObject().position().xy(), 0.5f, layer::Bit(layer::kBall))) {
    GameObject& old = c->gameObject();
    if (findInArray(seen, &old)) continue;  // a bubble has two colliders
    seen.push_back(old.self());
    builder->createBall(old.position(), BallColor::random, false, 1);
    engine().Destroy(&old);
  }
}

}  // namespace hp
