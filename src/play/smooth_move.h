#pragma once
#include "platform/component.h"
#include "platform/math.h"

namespace hp {

class Engine;

// The centre of the HUD's target counter in the world, as the camera shows it now: where a
// collected target flies. `otherwise` when no counter is on screen.
Vec3 TargetCounterInWorld(Engine& engine, Vec3 otherwise);

// A collected target star: counts itself and flies to the target counter.
class SmoothMove : public Component {
 public:
  // Where a star flies when no counter is on screen.
  Vec3 targetPos{2.3f, 6.0f, 0};

  void Awake() override;

 private:
  Routine Fly();
};

}  // namespace hp
