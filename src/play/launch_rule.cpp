/*
 * Refuses a release without a main camera or at exactly -1.5 and below, before asking about the
 * interface.
 */
#include "play/launch_rule.h"

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace hp {

bool ReleaseLaunchesAt(Engine& engine, Vec2 screen) {
  const Camera* cam = engine.mainCamera();
  if (!cam || !(cam->ScreenToWorldPoint(screen).y > kLaunchLine)) return false;
  return !PointerOverUi(engine, screen);
}

}  // namespace hp
