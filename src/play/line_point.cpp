#include "play/line_point.h"

#include "play/draw_line.h"
#include "platform/engine.h"

namespace hp {

void LinePoint::Awake() {
  const Vec2 start = DrawLine::waypoints[0];
  gameObject().SetPosition({start.x, start.y, 0});
}

void LinePoint::OnEnable() { ResumeUpdates(); }

void LinePoint::Shown() { ResumeUpdates(); }

void LinePoint::Update() {
  GameObject& self = gameObject();
  const float dt = engine().deltaTime();
  timeLerped += dt;
  SpriteRenderer* sprite = self.GetComponent<SpriteRenderer>();
  if (sprite && PointsEqual(startPoint, nextPoint)) sprite->SetEnabled(false);
  // A hidden dot stands still: it is placed afresh before it shows again, and a moving
  // object would make every frame a changed one.
  if (sprite && !sprite->enabled()) {
    PauseUpdates();
    return;
  }
  const Vec3 next{nextPoint.x, nextPoint.y, 0};
  const Vec3 at = MoveTowards(self.position(), next, speed * dt);
  self.SetPosition(PointsEqual(at, next) ? Vec3{startPoint.x, startPoint.y, 0} : at);
}

}  // namespace hp
