#include "creatures/pot.h"

#include <string>
#include <utility>

#include "play/ball.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "ui/sound_base.h"

namespace hp {

namespace {
constexpr Vec3 kSplashOffset{-0.35f, 0.9f, 0};
constexpr Vec3 kPayoutOffset{0, 1, 0};
constexpr float kSplashLife = 2;
constexpr float kLandingSoundWindow = 0.2f;
constexpr int kLandingSoundsPerWindow = 3;
}  // namespace

void Pot::Update() {
  if (TextMesh* text = label.get()) {
    // Compared first: the label changes only when the combo crosses 6, not every frame.
    std::string shown = std::to_string(score * mainscript::doubleScore);
    if (text->text() != shown) text->SetText(std::move(shown));
  }
}

void Pot::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* other = collision.gameObject;
  if (!other || other->name().find("ball") == std::string::npos) return;
  // A bubble caught earlier in this step (by this pot through its other shape, or by a
  // neighbour) has its shapes off already: it pays once.
  if (!collision.collider || !collision.collider->enabled()) return;
  ball* bubble = other->GetComponent<ball>();
  if (!bubble) return;
  bubble->SplashDestroy();
  if (Rigidbody2D* body = other->GetComponent<Rigidbody2D>()) {
    body->SetBodyType(BodyType::kKinematic);
    body->SetVelocity({});
  }
  for (Collider2D* shape : other->GetComponents<Collider2D>()) shape->SetEnabled(false);
  PlaySplash(collision.contacts.empty() ? other->position().xy() : collision.contacts.front().point);
}

void Pot::PlaySplash(Vec2 /*pos*/) {
  SoundsCounter();
  mainscript* m = mainscript::Instance.get();
  if (m && m->potSounds <= kLandingSoundsPerWindow)
    if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->pops);
  const Vec3 at = gameObject().position();
  if (splashPrefab)
    if (Ref<GameObject> splash = engine().Instantiate(splashPrefab, at + kSplashOffset)) engine().Destroy(splash, kSplashLife);
  if (m) m->PopupScore(score * mainscript::doubleScore, at + kPayoutOffset);
}

void Pot::SoundsCounter() {
  mainscript* m = mainscript::Instance.get();
  if (!m) return;
  m->potSounds += 1;
  m->Invoke("potSounds", kLandingSoundWindow, [m] { m->potSounds -= 1; });
}

}  // namespace hp
