#include "play/draw_line.h"

#include <cmath>
#include <string_view>

#include "play/grid.h"
#include "level/layers.h"
#include "play/launch_rule.h"
#include "play/line_point.h"
#include "play/main_script.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/sprite_pixels.h"

namespace hp {

namespace {

// Borders the guide crosses as if they were not there.
bool PassesThrough(std::string_view name) { return name == "GameOverBorder" || name == "borderForRoundedLevels"; }

template <std::size_t N>
void PlaceDots(std::array<Ref<GameObject>, N>& dots, Vec2 from, Vec2 to, float spacing, Color tint) {
  const Vec2 along = Normalized(to - from);
  const float length = Distance(from, to);
  LinePoint* previous = nullptr;
  for (std::size_t i = 0; i < N; ++i) {
    const float t = float(i) * spacing;
    // Dots stop short of the end: a stretch of 5 at spacing 2/3 shows eight, the last at about
    // 4.67. A stretch of zero length shows none, which is how the reflected part disappears.
    if (!(t < length)) break;
    GameObject* dot = dots[i].get();
    if (!dot) continue;
    const Vec2 at = from + along * t;
    dot->SetPosition({at.x, at.y, 0});
    if (SpriteRenderer* sprite = dot->GetComponent<SpriteRenderer>()) {
      sprite->SetEnabled(true);
      sprite->SetColor(tint);
    }
    LinePoint* point = dot->GetComponent<LinePoint>();
    if (point) {
      point->startPoint = point->nextPoint = at;
      point->Shown();
    }
    // Each dot's next point is the place of the dot after it; the last one shown keeps its own
    // position.
    if (previous) previous->nextPoint = at;
    previous = point;
  }
}

// Only the pictures are switched off; the dot objects stay for reuse.
template <std::size_t N>
void HideDots(const std::array<Ref<GameObject>, N>& dots) {
  for (const Ref<GameObject>& dot : dots)
    if (GameObject* g = dot.get())
      if (SpriteRenderer* sprite = g->GetComponent<SpriteRenderer>()) sprite->SetEnabled(false);
}

}  // namespace

std::array<Vec2, 3> DrawLine::waypoints{};

void DrawLine::Awake() {
  GameObject& self = gameObject();
  if (LineRenderer* r = self.GetComponent<LineRenderer>()) {
    line = r->SelfRef<LineRenderer>();
    r->SetPositionCount(3);
  }
  // The dots must exist before they can be placed, and they are hidden again at once because no
  // press is held yet.
  GeneratePoints();
  GeneratePositionsPoints();
  HidePoints();
  const Vec2 start = self.position().xy();
  waypoints[0] = start;
  waypoints[1] = start + Vec2{0, 5};
}

void DrawLine::GeneratePoints() {
  // Without a template the slots stay empty, and placing and hiding skip them.
  if (!pointer) return;
  GameObject& self = gameObject();
  auto make = [&](Ref<GameObject>& slot) {
    slot = engine().Instantiate(pointer, self.position(), self.rotation());
    if (GameObject* dot = slot.get()) dot->SetParent(self.self(), true);
  };
  for (Ref<GameObject>& slot : pointers) make(slot);
  for (Ref<GameObject>& slot : pointers2) make(slot);
}

void DrawLine::HidePoints() {
  HideDots(pointers);
  HideDots(pointers2);
  dotsShown_ = false;
}

void DrawLine::GeneratePositionsPoints() {
  if (const std::optional<Color> c = CatapultColor()) col = *c;
  // The new guide may need fewer dots than the last one, so the old ones are hidden first or the
  // surplus would stay on screen.
  HidePoints();
  PlaceDots(pointers, waypoints[0], waypoints[1], kFirstSpacing, col);
  PlaceDots(pointers2, waypoints[1], waypoints[2], kReflectedSpacing, col);
  dotsShown_ = true;
}

std::optional<Color> DrawLine::CatapultColor() {
  const mainscript* m = mainscript::Instance.get();
  const GameObject* box = m ? m->boxCatapult.get() : nullptr;
  const Grid* cell = box ? box->GetComponent<Grid>() : nullptr;
  const GameObject* waiting = cell ? cell->Busy() : nullptr;
  const SpriteRenderer* look = waiting ? waiting->GetComponent<SpriteRenderer>() : nullptr;
  if (!look) return std::nullopt;
  // Pictures never change while the scene runs, so each is read once; the few names the
  // catapult shows go with the scene.
  auto it = sampled_.find(look->sprite());
  // A picture that fails to load is stored as an empty entry too, so it is not read again on every
  // call.
  if (it == sampled_.end()) {
    std::optional<Color> sample;
    if (const auto pixels = SpritePixels::Load(engine().assetsDir(), look->sprite()))
      sample = pixels->SampleBilinear(kColorSample.x, kColorSample.y);
    it = sampled_.emplace(look->sprite(), sample).first;
  }
  // With no colour to offer, the caller keeps the one it used last.
  if (!it->second) return std::nullopt;
  Color c = *it->second;
  c.a = 1;
  return c;
}

void DrawLine::Update() {
  Engine& e = engine();
  const InputState& in = e.input();
  const Camera* cam = e.mainCamera();
  // Asked every frame of the hold, so the guide follows the finger in and out of the places a
  // release would shoot from, and never promises a shot that the release would not fire.
  draw = in.pointerHeld && !in.pointerUp && ReleaseLaunchesAt(e, in.pointerScreen);
  if (!draw) {
    if (dotsShown_) HidePoints();
    return;
  }
  if (!cam) return;
  Vec3 finger = cam->ScreenToWorldPoint(in.pointerScreen);
  finger.z = 0;
  if (mainscript::StopControl) return;
  startAnim = PointsEqual(lastMousePos, finger);
  lastMousePos = finger;

  LineRenderer* r = line.get();
  auto setVertex = [r](std::size_t i, Vec2 p) {
    if (r) r->SetPosition(i, Vec3{p.x, p.y, 0});
  };
  const Vec2 start = gameObject().position().xy();
  setVertex(0, start);
  waypoints[0] = start;
  const Vec2 dir = Normalized(finger.xy() - start);
  const Vec2 far = start + dir * kCastLength;
  for (const RaycastHit2D& hit : e.physics().LinecastAll(start, far)) {
    const GameObject& other = hit.collider->gameObject();
    setVertex(1, hit.point);
    // Which wall mirrors which way follows the end point as it stands before this hit.
    addAngle = waypoints[1].x < 0 ? 0.0f : 180.0f;
    if (other.layer() == layer::kBorder && !PassesThrough(other.name())) {
      Reflect(hit.point, finger);
      break;
    }
    if (other.layer() == layer::kBall) {
      waypoints[1] = waypoints[2] = hit.point;
      setVertex(2, hit.point);
      break;
    }
    waypoints[1] = waypoints[2] = far;
  }
  // A still finger leaves the dots streaming; a guide coming back up is placed even so.
  if (!startAnim || !dotsShown_) GeneratePositionsPoints();
}

void DrawLine::Reflect(Vec2 hit, Vec3 finger) {
  waypoints[1] = waypoints[2] = hit;
  LineRenderer* r = line.get();
  if (r && r->positions().size() == 3) r->SetPosition(1, finger);
  const Vec2 back = waypoints[0] - hit;
  // The angle is measured from straight up on the right and straight down on the left. From (0,
  // -4) to a right wall at (2.5, -1.5), back is (-2.5, -2.5) and the angle 135; with addAngle 180
  // that makes 315 degrees, and the far point is about (-70.7, 70.7), up and to the left.
  const float a = AngleBetween(back, hit.x > 0 ? Vec2{0, 100} : Vec2{0, -100});
  const float theta = (a + addAngle) * kDegToRad;
  // A far point in the mirrored direction, taken from the world origin rather than the wall.
  waypoints[2] = {100 * std::sin(theta), 100 * std::cos(theta)};
  if (r && r->positions().size() == 3) r->SetPosition(2, Vec3{waypoints[2].x, waypoints[2].y, 0});
}

}  // namespace hp
