#include "creatures/bonus.h"

#include <string>

#include "creatures/butterfly.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace hp {

namespace {

constexpr float kEdge = 4;
constexpr float kEntryX = 3;
constexpr float kTargetX = 5;
constexpr float kDepth = -10;
// The share of what is left that a frame closes grows by this much every second.
constexpr float kDriftGrowth = 0.02f;

bool Names(const GameObject& g, const char* kind) { return g.name().find(kind) != std::string::npos; }

}  // namespace

void bonus::Awake() {
  Engine& e = engine();
  GameObject& self = gameObject();
  timed = e.time();
  mainscript* m = mainscript::Instance.get();
  if (Names(self, "bonus_score")) {
    const int row = m ? m->creaturesRandom().Range(-2, 5) : 0;
    self.SetPosition({self.position().x, float(row), kDepth});
  }
  revertButterFly = m ? m->creaturesRandom().Range(0, 2) : 1;
  const float y = self.position().y;
  const Vec3 scale = self.localScale();
  if (revertButterFly == 1) {
    self.SetPosition({kEntryX, y, kDepth});
    // It flies at its own depth: a target at the depth of its scale would draw it behind
    // the background on its way.
    target = {-kTargetX, y, kDepth};
  } else {
    self.SetLocalScale({-scale.x, scale.y, scale.z});
    self.SetPosition({-kEntryX, y, kDepth});
    target = {kTargetX, y, kDepth};
  }
}

void bonus::Update() {
  GameObject& self = gameObject();
  // The blend starts from where the pickup is now: it sets off slowly and speeds up.
  const float t = Clamp01(float(engine().time() - timed) * kDriftGrowth);
  self.SetPosition(Lerp(self.position(), target, t));
  const float x = self.position().x;
  if (x < -kEdge || x > kEdge) engine().Destroy(&self);
}

void bonus::OnTriggerEnter2D(Collider2D& other) {
  GameObject& self = gameObject();
  if (!IsShotInFlight(other.gameObject())) return;
  // A second liana pickup while the liana is on leaves it on.
  if (Names(self, "bonus_liana") && !mainscript::ElectricBoost)
    if (mainscript* m = mainscript::Instance.get()) m->SwitchLianaBoost();
  engine().Destroy(&self);
}

}  // namespace hp
