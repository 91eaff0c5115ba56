#include "ui/camera_size.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/engine.h"

namespace hp {

std::optional<float> CameraSize::ListedSize(Vec2 screen) {
  if (screen.x <= 0 || screen.y <= 0) return std::nullopt;
  // nearbyint rounds as the floating-point environment does: ties to even by default.
  const long hundredths = std::lround(std::nearbyint(double(screen.y) / double(screen.x) * 100.0));
  switch (hundredths) {
    case 160: return 6.4f;
    case 178: return 7.1f;
    case 150: return 6.0f;
    case 133: return 5.34f;
    case 167: return 6.68f;
    case 125: return 5.0f;
    default: return std::nullopt;
  }
}

float CameraSize::SizeFor(Vec2 screen) const {
  if (const std::optional<float> listed = ListedSize(screen)) return *listed;
  if (screen.x <= 0 || screen.y <= 0) return leastHalfHeight;
  // The size is half the height shown; the width shown is that height over the shape.
  return std::max(mapWidth * 0.5f * screen.y / screen.x, leastHalfHeight);
}

void CameraSize::Awake() {
  if (engine().ActiveSceneName() != "map") {
    StopUpdates();
    return;
  }
  Apply();
}

void CameraSize::Update() {
  const Vec2 screen = engine().screenSize();
  if (screen.x != seen_.x || screen.y != seen_.y) Apply();
}

void CameraSize::Apply() {
  seen_ = engine().screenSize();
  if (Camera* camera = gameObject().GetComponent<Camera>()) camera->SetOrthographicSize(SizeFor(seen_));
}

}  // namespace hp
