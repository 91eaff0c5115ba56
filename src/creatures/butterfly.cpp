/*
 * Flies a butterfly across the screen and decides what counts as a catching shot. Start picks the
 * row and side and launches a flight; the Flight routine then moves the object in timed ticks,
 * while Update and the trigger handler end it by destroying the object. bounceTo hands Flight its
 * end points and start time through shared fields, so a new flight must stop the old routine.
 */
#include "creatures/butterfly.h"

#include "play/ball.h"
#include "play/ball_list.h"
#include "play/main_script.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace hp {

namespace {

constexpr float kEdge = 4;          // the play area's side edges
constexpr float kEntryX = 3;        // where a butterfly appears
constexpr float kFarX = 15;         // where it flies to, well past the other edge
constexpr float kDepth = -20;
constexpr float kArrivedWithin = 1;
constexpr double kFlightTick = 0.02;

mainscript* ControllerOnCamera(const Engine& e) {
  const Camera* cam = e.mainCamera();
  return cam ? cam->gameObject().GetComponent<mainscript>() : nullptr;
}

}  // namespace

bool IsShotInFlight(const GameObject& object) {
  if (!IsBubbleName(object)) return false;
  const ball* b = object.GetComponent<ball>();
  return b && b->setTarget;
}

void butterfly::Start() {
  Engine& e = engine();
  GameObject& self = gameObject();
  int row = 0;
  // Read before flyTo, since bounceTo takes the speed from arcadeMode; with no controller the row
  // stays 0.
  if (mainscript* m = ControllerOnCamera(e)) {
    isPaused = m->isPaused;
    arcadeMode = m->arcadeMode;
    row = m->creaturesRandom().Range(-2, 5);
  }
  const float y = float(row);
  if (revertButterFly == 1) {
    self.SetPosition({kEntryX, y, kDepth});
    flyTo({-kFarX, y, 0});
  } else {
    Vec3 s = self.localScale();
    self.SetLocalScale({-s.x, s.y, s.z});
    self.SetPosition({-kEntryX, y, kDepth});
    flyTo({kFarX, y, 0});
  }
}

void butterfly::Update() {
  const float x = gameObject().position().x;
  if (x < -kEdge || x > kEdge) engine().Destroy(&gameObject());
}

void butterfly::OnTriggerEnter2D(Collider2D& other) {
  if (IsShotInFlight(other.gameObject())) engine().Destroy(&gameObject());
}

void butterfly::bounceTo(Vec3 v) {
  const Vec3 here = gameObject().position();
  tempPosition = here;
  // The current depth replaces v.z, so the 0 passed by Start has no effect.
  targetPrepare = {v.x, v.y, here.z};
  startTime = engine().time();
  if (flight_) StopRoutine(flight_);
  flight_ = StartRoutine(Flight(arcadeMode ? 0.3f : 1.0f));
}

Routine butterfly::Flight(float speed) {
  Engine& e = engine();
  GameObject& self = gameObject();
  while (Distance(self.position(), targetPrepare) > kArrivedWithin && !isPaused) {
    // At speed 1 the trip from x = 3 to -15 would last 1 s, so the edge at -4 is passed after 7/18
    // of it, about 0.39 s; at speed 0.3 that takes about 1.3 s.
    const float t = Clamp01(float(e.time() - startTime) * speed);
    self.SetPosition(Lerp(tempPosition, targetPrepare, t));
    co_await WaitForSeconds{kFlightTick};
  }
}

}  // namespace hp
