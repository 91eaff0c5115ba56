#include "play/remain_line.h"

#include "platform/camera.h"
#include "platform/engine.h"

namespace hp {

void RemainLine::Awake() {
  GameObject& self = gameObject();
  if (LineRenderer* r = self.GetComponent<LineRenderer>()) line = r->SelfRef<LineRenderer>();
  // The two camera heights the line was laid out for; any other leaves it where the scene put it.
  if (const Camera* cam = engine().mainCamera()) {
    if (cam->orthographicSize() == 5.0f)
      self.SetPosition({0, 5.8f, 0});
    else if (cam->orthographicSize() == 6.0f)
      self.SetPosition({0, 6.7f, 0});
  }
  ResetLine();
}

void RemainLine::UpdateLine(float step) {
  LineRenderer* r = line.get();
  if (!r) return;
  const float y = gameObject().position().y;
  r->SetPositions({{-kHalfWidth + step / 2, y, 0}, {kHalfWidth - step / 2, y, 0}});
}

void RemainLine::ResetLine() { UpdateLine(0); }

}  // namespace hp
