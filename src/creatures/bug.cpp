#include "creatures/bug.h"

#include <algorithm>

#include "play/creator_ball.h"
#include "play/ball.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/value_curve.h"
#include "ui/sound_base.h"

namespace hp {

namespace {

constexpr float kHopHeight = 3;       // the hop's arc rises this far above its start
constexpr float kBumpSpeed = 25;      // each half of the bump lasts 1/25 s
constexpr float kLeaveSpeed = 0.6f;   // the climb away lasts 1/0.6 s
constexpr float kLeaveTop = 10;       // well above the screen's top edge
constexpr float kHitSoundWindow = 0.3f;
constexpr int kHitSoundsPerWindow = 4;

const AudioClip* Element(const std::vector<AudioClip>& clips, std::size_t i) {
  return i < clips.size() ? &clips[i] : nullptr;
}

}  // namespace

std::vector<Bug*> SeatedBugs(const Engine& engine) {
  std::vector<Bug*> seated;
  GameObject* places = engine.Find("Spiders");
  if (!places) return seated;
  for (const Ref<GameObject>& place : places->children())
    if (const GameObject* p = place.get(); p && p->childCount() > 0)
      if (GameObject* sitter = p->children().front().get())
        if (Bug* bug = sitter->GetComponent<Bug>()) seated.push_back(bug);
  return seated;
}

void Bug::Awake() {
  spiders = RefOf(engine().Find("Spiders"));
  ChangeColor(0);
  const int combo = mainscript::Instance ? mainscript::Instance->ComboCount() : 0;
  if (combo >= 1 && combo % 3 == 0) ChangeColor(1);
  if (combo >= 1 && combo % 5 == 0) ChangeColor(2);  // after 3: fifteen gives colour 2
  SelectPlace();
}

void Bug::ChangeColor(int i) {
  color = i;
  if (i >= 0 && i < int(textures.size()))
    if (SpriteRenderer* r = gameObject().GetComponent<SpriteRenderer>()) r->SetSprite(textures[std::size_t(i)]);
}

void Bug::SelectPlace() {
  std::vector<GameObject*> free;
  if (GameObject* places = spiders.get())
    for (const Ref<GameObject>& place : places->children())
      if (GameObject* p = place.get(); p && p->childCount() == 0) free.push_back(p);
  if (free.empty()) {
    engine().Destroy(&gameObject());
    return;
  }
  GameObject* place = free[std::size_t(engine().random().Range(0, int(free.size())))];
  StartRoutine(MoveToPlace(place->self()));
}

Routine Bug::MoveToPlace(Ref<GameObject> place) {
  GameObject& self = gameObject();
  if (!place) co_return;
  // Taken from now on, so bugs made in the same frame look for other places.
  self.SetParent(place, true);
  const Vec3 start = self.localPosition();
  const ValueCurve x{{0, start.x}, {1, 0}};
  ValueCurve y{{0, start.y}, {1, 0}};
  y.AddKey(0.5f, start.y + kHopHeight);
  Engine& e = engine();
  const float speed = e.random().Range(0.4f, 0.6f);
  const double begun = e.time();
  bool landingSounded = false;
  for (;;) {
    const float p = float(e.time() - begun) * speed;
    self.SetLocalPosition({x.Evaluate(p), y.Evaluate(p), 0});
    co_await EndOfFrame{};
    if (p >= 1) {
      // Seated: from now on shots bump into it instead of passing through.
      if (CircleCollider2D* circle = self.GetComponent<CircleCollider2D>()) {
        circle->SetTrigger(false);
      }
      co_return;
    }
    // The landing swish, once: a frame can step over the narrow window or land in it twice.
    if (p > 0.8f && !landingSounded) {
      landingSounded = true;
      if (SoundBase* s = SoundBase::Instance.get())
        if (const AudioClip* c = Element(s->swish, 0)) s->PlayOneShot(*c);
    }
  }
}

void Bug::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* other = collision.gameObject;
  // Only a bug on its place pays; one that was sent off is already rising away.
  if (!other || other->name().find("ball") == std::string::npos || !gameObject().parentPtr()) return;
  if (lastBumped_.get() == other && lastBumpAt_ == engine().time()) return;
  lastBumped_ = other->self();
  lastBumpAt_ = engine().time();
  SoundsCounter();
  mainscript* m = mainscript::Instance.get();
  SoundBase* sound = SoundBase::Instance.get();
  if (sound && m && m->bugSounds <= kHitSoundsPerWindow) sound->PlayOneShot(sound->bug);
  ball* bubble = other->GetComponent<ball>();
  if (bubble) bubble->SetHitBug1(bubble->HitBug1() + 1);
  const int bumps = bubble ? bubble->HitBug1() : 1;
  const Vec3 at = gameObject().position();
  if (m) m->PopupScore(score * bumps * (color + 1), at);
  StartRoutine(StartAnim(other->position()));
  if (color == 2) {
    if (sound)
      if (const AudioClip* c = Element(sound->combo, 5)) sound->PlayOneShot(*c);
    ChangeColor(1);
    if (creatorBall* builder = creatorBall::Instance.get())
      if (GameObject* extra = builder->createBall(at + Vec3{0, 1, 0}))
        if (ball* b = extra->GetComponent<ball>()) b->StartFall();
  }
}

Routine Bug::StartAnim(Vec3 dir) {
  GameObject& self = gameObject();
  Engine& e = engine();
  const Vec3 from = self.localPosition();
  const Vec3 pushed = from + 0.5f * Normalized(self.position() - dir);
  const ValueCurve squashX{{0, 1}, {1, 1.2f}}, squashY{{0, 1}, {1, 0.8f}};
  const ValueCurve releaseX{{0, 1.2f}, {1, 1}}, releaseY{{0, 0.8f}, {1, 1}};
  double begun = e.time();
  for (;;) {
    const float p = float(e.time() - begun) * kBumpSpeed;
    self.SetLocalPosition(Lerp(from, pushed, std::clamp(p, 0.0f, 1.0f)));
    self.SetLocalScale({squashX.Evaluate(p), squashY.Evaluate(p), 1});
    co_await EndOfFrame{};
    // Sent off meanwhile: positions are no longer relative to a place.
    if (!self.parentPtr()) co_return;
    if (p >= 1) break;
  }
  const Vec3 noted = self.localPosition();
  begun = e.time();
  for (;;) {
    const float p = float(e.time() - begun) * kBumpSpeed;
    self.SetLocalPosition(Lerp(noted, Vec3{}, std::clamp(p, 0.0f, 1.0f)));
    self.SetLocalScale({releaseX.Evaluate(p), releaseY.Evaluate(p), 1});
    if (p >= 1) co_return;
    co_await EndOfFrame{};
    if (!self.parentPtr()) co_return;
  }
}

void Bug::SoundsCounter() {
  mainscript* m = mainscript::Instance.get();
  if (!m) return;
  m->bugSounds += 1;
  // The controller closes the window, so it closes even if this bug is gone by then.
  m->Invoke("bugSounds", kHitSoundWindow, [m] { m->bugSounds -= 1; });
}

void Bug::MoveOut() {
  // The hop and any bump move the bug relative to its place; they end here.
  StopAllRoutines();
  // A bug on its way out touches nothing: climbing through a shot's path it would knock the
  // shot downwards, out of the field.
  if (CircleCollider2D* circle = gameObject().GetComponent<CircleCollider2D>()) circle->SetEnabled(false);
  gameObject().SetParent({}, true);
  gameObject().SetLocalScale({1, 1, 1});
  StartRoutine(MoveOutCor());
}

Routine Bug::MoveOutCor() {
  if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->bugDissapier);
  GameObject& self = gameObject();
  Engine& e = engine();
  const Vec3 start = self.position();
  ValueCurve y{{0, start.y}, {1, kLeaveTop}};
  y.AddKey(0.5f, start.y + kHopHeight);
  const double begun = e.time();
  for (;;) {
    const float p = float(e.time() - begun) * kLeaveSpeed;
    self.SetPosition({start.x, y.Evaluate(p), 0});
    co_await EndOfFrame{};
    if (p >= 1) {
      e.Destroy(&self);
      co_return;
    }
  }
}

}  // namespace hp
