// What the boosts do on the board, and the special bubbles that react to shots and pops:
// light (takes its row down), cloud (turns into a colour) and the black hole (swallows a shot,
// handled in the flight).
#include <memory>
#include <string>

#include "level/layers.h"
#include "play/ball.h"
#include "play/color_ball_script.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "ui/sound_base.h"

namespace hp {

namespace {

// The blast and the light's row take every bubble but these: the hub (a wheel whose hub
// falls could never be won), an animal to rescue, and an empty place holder.
bool Spared(const GameObject& g) {
  const std::string& tag = g.tag();
  return tag == "centerball" || tag.find("animal") != std::string::npos || tag.find("empty") != std::string::npos;
}

void Attach(Engine& e, GameObject& bubble, const char* path) {
  const Template* make = e.FindTemplate(path);
  if (!make) return;
  if (Ref<GameObject> effect = e.Instantiate(*make)) {
    effect->SetParent(bubble.self(), false);
    effect->SetLocalPosition({0, 0, -10});
  }
}

}  // namespace

void ball::SetBoost(BoostType boostType) {
  if (boostType == BoostType::FiveBallsBoost) return;
  GameObject& self = gameObject();
  Engine& e = engine();
  const bool fire = boostType == BoostType::FireBallBoost;
  self.SetTag("Ball");
  if (ColorBallScript* look = self.GetComponent<ColorBallScript>()) look->DisableAnim();
  if (SpriteRenderer* sprite = self.GetComponent<SpriteRenderer>()) {
    const std::string& picture = boosts[fire ? 1 : 0];
    if (!picture.empty()) sprite->SetSprite(picture);
    sprite->SetColor(Color::White());
    if (fire) sprite->SetSortingOrder(10);
  }
  boost = boostType;
  if (fire) {
    Attach(e, self, "Particles/Fireball");
    if (CircleCollider2D* circle = self.GetComponent<CircleCollider2D>()) circle->SetEnabled(false);
    fireBall = true;
    fireballArray.push_back(self.self());
  } else {
    Attach(e, self, "Particles/Rainbow");
  }
}

void ball::DestroyAround() {
  GameObject& self = gameObject();
  auto blast = std::make_shared<BallList>();
  blast->push_back(self.self());
  const std::uint32_t board = layer::Bit(layer::kBall);
  for (Collider2D* c : engine().physics().OverlapCircleAll(self.position().xy(), kBlastRadius, board)) {
    GameObject& g = c->gameObject();
    if (findInArray(*blast, &g) || Spared(g)) continue;  // a bubble has two colliders
    blast->push_back(g.self());
  }
  // Claimed now, though they pop over the next frames: no sweep or match takes them again.
  for (const Ref<GameObject>& r : *blast)
    if (ball* b = r ? r->GetComponent<ball>() : nullptr) b->destroyed = true;
  boost.reset();  // one blast per colour ball
  mainscript* m = mainscript::Instance.get();
  if (m) m->SetComboCount(m->ComboCount() + 1);
  DestroyCor(blast, 0.001f);
}

void ball::DestroyLine() {
  GameObject& self = gameObject();
  mainscript* m = mainscript::Instance.get();
  if (!m) return;
  const Vec2 at = self.position().xy();
  BallList row;
  row.push_back(self.self());  // it has already left the board's layer
  for (const RaycastHit2D& hit : engine().physics().LinecastAll(at - Vec2{10, 0}, at + Vec2{10, 0}, layer::Bit(layer::kBall))) {
    GameObject& g = hit.collider->gameObject();
    if (findInArray(row, &g) || Spared(g)) continue;
    row.push_back(g.self());
  }
  m->SetComboCount(m->ComboCount() + 1);
  m->destroy(row);
  m->StartRoutine(m->destroyAloneBall());
}

void ball::FindLight(GameObject& activatedByBall) {
  if (GamePlay::GameStatus() != GameState::Playing) return;
  GameObject& self = gameObject();
  const std::vector<Collider2D*> near =
      engine().physics().OverlapCircleAll(self.position().xy(), 0.5f, layer::Bit(layer::kBall));
  BallList seen;
  std::size_t considered = 0;
  for (Collider2D* c : near) {
    if (++considered > 10) break;
    GameObject& g = c->gameObject();
    if (findInArray(seen, &g)) continue;
    seen.push_back(g.self());
    if (GamePlay::GameStatus() != GameState::Playing) return;
    if (g.CompareTag("light")) {
      DestroySingle(g);
      // The shot goes with the first light it set off; it pops once.
      if (ball* shot = activatedByBall.GetComponent<ball>(); shot && !shot->Destroyed()) DestroySingle(activatedByBall);
    } else if (g.CompareTag("cloud")) {
      if (ColorBallScript* look = g.GetComponent<ColorBallScript>()) look->ChangeRandomColor();
    }
  }
}

void ball::CheckNearCloud() {
  GameObject& self = gameObject();
  const Vec2 at = self.position().xy();
  for (Collider2D* c : engine().physics().OverlapCircleAll(at, 1, layer::Bit(layer::kBall))) {
    GameObject& g = c->gameObject();
    if (!g.CompareTag("cloud") || Distance(g.position().xy(), at) > 1) continue;
    // Its first collider turns it into a colour: the second finds it a cloud no more.
    if (ColorBallScript* look = g.GetComponent<ColorBallScript>()) look->ChangeRandomColor();
  }
}

}  // namespace hp
