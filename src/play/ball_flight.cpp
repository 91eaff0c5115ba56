// The life of a shot: launch, speed, borders, the contact that stops it, the search for its
// cell and the hand-over to the controller.
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "play/creator_ball.h"
#include "play/grid.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "play/ball.h"
#include "play/bouncer.h"
#include "play/game_play.h"
#include "play/launch_rule.h"
#include "play/lock_level_rounded.h"
#include "play/main_script.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "progress/init_script.h"
#include "ui/sound_base.h"

namespace hp {

namespace {

constexpr float kMinSpeed = 15;
constexpr float kMaxSpeed = 20;
constexpr float kMinClimb = 1.5f;
constexpr float kClimbLift = 1.7f;

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool BeginsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void PlaySwish() {
  if (SoundBase* s = SoundBase::Instance.get(); s && !s->swish.empty()) s->PlayOneShot(s->swish[0]);
}

bool InPlay(GameState s) { return s == GameState::Playing || s == GameState::WaitForTarget2; }

// The launch force is the aim's offset from the bubble, so an aim point far beyond the screen
// (a script, or a camera gone wrong) is drawn in along its own direction: the flight is the
// same, and no overflowing number reaches the physics. None when there is no direction.
std::optional<Vec2> AimWithinReach(Vec2 from, Vec2 aim) {
  constexpr double kReach = 100;
  const double dx = double(aim.x) - double(from.x), dy = double(aim.y) - double(from.y);
  const double length = std::hypot(dx, dy);
  if (!std::isfinite(length) || length < 1e-5) return std::nullopt;
  if (length <= kReach) return aim;
  const double k = kReach / length;
  return Vec2{float(double(from.x) + dx * k), float(double(from.y) + dy * k)};
}

}  // namespace

void ball::Update() {
  if (!mainscript::Instance) return;
  Launch();
  if (setTarget) {
    KeepSpeed();
    ApplyBorders();
  }
  if (!fireBall || destroyed) return;
  GameObject& self = gameObject();
  const float y = self.position().y;
  if (y <= -10 || y >= 5) {
    mainscript* m = mainscript::Instance.get();
    m->CheckFreeChicken();
    setTarget = false;
    launched = false;
    DestroySingle(self);
    m->checkBall = self.self();
    handOverDue_ = false;
  }
}

void ball::HandOverLost() {
  if (!handOverDue_) return;
  handOverDue_ = false;
  if (mainscript* m = mainscript::Instance.get()) m->ShotLost();
}

// Caught by a pot, fallen out of the world, or removed in any other way before it settled.
void ball::OnDestroy() { HandOverLost(); }

void ball::Launch() {
  Engine& e = engine();
  mainscript* m = mainscript::Instance.get();
  if (!e.input().pointerUp || launched || setTarget || m->newBall2 || !newBall || m->gameOver ||
      !InPlay(GamePlay::GameStatus()))
    return;
  Camera* cam = e.mainCamera();
  if (!cam) return;
  const Vec3 w = cam->ScreenToWorldPoint(e.input().pointerScreen);
  if (!ReleaseLaunchesAt(e, e.input().pointerScreen) || mainscript::StopControl) return;

  GameObject& self = gameObject();
  const std::optional<Vec2> aim = AimWithinReach(self.position().xy(), w.xy());
  if (!aim) return;
  launched = true;
  PlaySwish();
  if (!fireBall)
    if (CircleCollider2D* circle = self.GetComponent<CircleCollider2D>()) circle->SetEnabled(true);
  target = {aim->x, aim->y, 0};
  setTarget = true;
  startTime = e.time();
  dropTarget = self.position();
  if (InitScript* store = InitScript::Instance.get()) store->BoostActivated = false;
  m->newBall = self.self();
  m->newBall2 = self.self();
  handOverDue_ = true;
  // Waiting, the bubble is kinematic so the field cannot shove it; flying, it is a bullet so
  // it cannot cross a bubble between two steps.
  if (Rigidbody2D* body = self.GetComponent<Rigidbody2D>()) {
    body->SetBodyType(BodyType::kDynamic);
    body->bullet = true;
    body->fixedRotation = true;
    body->Refresh();
    // Only the direction counts: the speed rule sets the speed.
    body->AddForce({target.x - dropTarget.x, target.y - dropTarget.y});
  }
}

void ball::KeepSpeed() {
  const mainscript* m = mainscript::Instance.get();
  GameObject& self = gameObject();
  Rigidbody2D* body = self.GetComponent<Rigidbody2D>();
  if (!body || stopedBall || isPaused || PointsEqual(self.position(), target) ||
      !(m->dropDownTime < engine().time()))
    return;
  Vec2 v = body->velocity();
  const float s = Length(v);
  if (s > kMaxSpeed)
    v = v * (kMaxSpeed / s);
  else if (s < kMinSpeed && s != 0)
    v = v * (kMinSpeed / s);
  if (v.y > 0 && v.y < kMinClimb) v.y = kClimbLift;
  body->SetVelocity(v);
}

void ball::ApplyBorders() {
  GameObject& self = gameObject();
  const Vec3 p = self.position();
  Rigidbody2D* body = self.GetComponent<Rigidbody2D>();
  // A shot can still lose its way, leaving through the top or bouncing among seated bugs.
  // Long after any shot that lands, it pops where it is, as at the bottom, and the next one
  // can be shot.
  const bool lost = engine().time() - startTime > kLostShotSeconds;
  if ((p.y <= bottomBorder && target.y < 0) || lost) {
    growUp();
    StopBall(false);
    HandOverLost();
    return;
  }
  auto sideRebound = [&] {
    touchedSide = true;
    Invoke("CanceltouchedSide", 0.1f, [this] { CanceltouchedSide(); });
    target = {-target.x, target.y, 0};
    if (body) body->SetVelocity({-body->velocity().x, body->velocity().y});
  };
  if (fireBall && !touchedSide && p.x <= leftBorder && target.x < 0) sideRebound();
  if (fireBall && !touchedSide && p.x >= rightBorder && target.x > 0) sideRebound();
  if (p.y >= topBorder && target.y > 0 && LevelData::mode == ModeGame::Rounded && !touchedTop) {
    touchedTop = true;
    target.y = -target.y;
    if (body) body->SetVelocity({body->velocity().x, -body->velocity().y});
  }
}

void ball::OnTriggerEnter2D(Collider2D& other) { HandleContact(other.gameObject()); }

void ball::OnCollisionEnter2D(const Collision2D& collision) {
  if (collision.gameObject) HandleContact(*collision.gameObject);
}

void ball::HandleContact(GameObject& other) {
  GameObject& self = gameObject();
  const std::string& otherName = other.name();
  if (Contains(otherName, "ball") && setTarget && !Contains(self.name(), "bug")) {
    const ball* otherBall = other.GetComponent<ball>();
    if (otherBall && otherBall->enabled()) return;  // another waiting or flying bubble
    // A black hole swallows a shot, which still settles; a fire ball burns it like any other.
    if (!fireBall && other.CompareTag("black_hole") && GamePlay::GameStatus() == GameState::Playing) {
      if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->black_hole);
      DestroySingle(self);
    }
    if (!fireBall) {
      StopBall(true);
      return;
    }
    const std::string& tag = other.tag();
    if (Contains(tag, "animal") || Contains(tag, "empty") || Contains(tag, "centerball")) return;
    // Its box and its circle meet the fire ball in the same step: burn it once.
    if (otherBall && otherBall->Destroyed()) return;
    if (--fireBallLimit >= 1) {
      DestroySingle(other);
    } else {
      StopBall(true);
      DestroyCor(std::make_shared<BallList>(fireballArray), 1e-12f);
    }
    return;
  }
  if (BeginsWith(otherName, "ball") && setTarget && BeginsWith(self.name(), "bug")) {
    if (other.tag() == self.tag()) engine().Destroy(&other);
    return;
  }
  const ModeGame mode = LevelData::mode;
  if (otherName == "TopBorder" && setTarget && (mode == ModeGame::Vertical || mode == ModeGame::Animals) &&
      !findMesh) {
    StopBall(true);
    if (fireBall) DestroyCor(std::make_shared<BallList>(fireballArray), 1e-12f);
  } else if (otherName == "TopBorder" && setTarget && mode == ModeGame::Rounded && target.y > 0 && !fireBall) {
    // Above a wheel the hidden bar sends the shot back down; heading down, it pops at the
    // bottom if it misses the wheel again. A fire ball only senses the bar and flies on.
    target.y = -target.y;
  }
}

void ball::StopBall(bool pulltoMesh, Ref<GameObject>) {
  GameObject& self = gameObject();
  launched = true;
  mainscript::lastBall = self.position();
  if (creatorBall* builder = creatorBall::Instance.get()) builder->EnableGridColliders();
  target = {};
  setTarget = false;
  if (Rigidbody2D* body = self.GetComponent<Rigidbody2D>()) body->SetVelocity({0, 0});
  findMesh = true;
  if (BoxCollider2D* box = self.GetComponent<BoxCollider2D>()) {
    box->SetOffset({0, 0});
    box->SetSize({0.5f, 0.5f});
  }
  if (boost == BoostType::ColorBallBoost) DestroyAround();
  if (pulltoMesh) StartRoutine(pullToMesh());
}

Routine ball::pullToMesh(Ref<GameObject>) {
  Engine& e = engine();
  Ref<GameObject> busyMesh;
  float searchRadius = 0.2f;
  const std::uint32_t cells = layer::Bit(layer::kMesh);
  auto look = [&](Vec2 at, float radius) {
    for (Collider2D* c : e.physics().OverlapCircleAll(at, radius, cells)) {
      GameObject& cell = c->gameObject();
      const Grid* grid = cell.GetComponent<Grid>();
      if (!grid) {
        DestroySingle(gameObject());
        continue;
      }
      if (grid->Busy()) continue;
      findMesh = false;
      stopedBall = true;
      // The highest free cell wins; on a tie the one found later.
      if (meshPos.y <= cell.position().y) {
        meshPos = cell.position();
        busyMesh = cell.self();
        chosenCell_ = busyMesh;
      }
    }
  };
  while (findMesh) {
    GameObject& self = gameObject();
    const Vec2 p = self.position().xy();
    look(p, 0.1f);
    if (findMesh) look(p, searchRadius);
    GameObject* cell = busyMesh.get();
    if (Grid* grid = cell ? cell->GetComponent<Grid>() : nullptr) {
      grid->SetBusy(self.self());
      if (bouncer* mover = self.GetComponent<bouncer>()) mover->offset = grid->offset;
      if (LevelData::mode == ModeGame::Rounded)
        if (LockLevelRounded* wheel = LockLevelRounded::Instance.get()) wheel->Rotate(target, self.position());
    }
    if (Meshes) self.SetParent(Meshes, true);
    if (Rigidbody2D* body = self.GetComponent<Rigidbody2D>()) {
      // Off at once, so no later step can push the bubble away from its cell.
      body->SetEnabled(false);
      e.DestroyComponent(*body);
    }
    co_await NextFixedStep{};
    dropTarget = gameObject().position();
    if (findMesh) searchRadius += 0.2f;
    if (findMesh && searchRadius > kMaxCellSearch) {
      // Every cell around is taken: nowhere to settle, so the shot pops where it stopped.
      findMesh = false;
      DestroySingle(gameObject());
      HandOverLost();
      if (creatorBall* builder = creatorBall::Instance.get()) builder->OffGridColliders();
      co_return;
    }
    co_await NextFixedStep{};
  }
  if (mainscript* m = mainscript::Instance.get()) m->connectNearBallsGlobal();
  if (busyMesh) PlayHitAnim(gameObject().position());
  if (creatorBall* builder = creatorBall::Instance.get()) builder->OffGridColliders();
  co_await WaitForSeconds{0.5};
}

void ball::FixedUpdate() {
  const mainscript* m = mainscript::Instance.get();
  if (!m || m->gameOver || !stopedBall) return;
  GameObject& self = gameObject();
  // The field may have scrolled since the cell was chosen: the bubble goes where it is now.
  if (const GameObject* cell = chosenCell_.get()) meshPos = cell->position();
  self.SetPosition(meshPos);
  stopedBall = false;
  if (newBall) {
    newBall = false;
    self.SetLayer(layer::kBall);
    mainscript::Instance->checkBall = self.self();
    handOverDue_ = false;
    SetEnabled(false);
  }
}

}  // namespace hp
