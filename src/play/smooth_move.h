#pragma once
#include "platform/component.h"
#include "platform/math.h"

namespace hp {

// A collected target star: counts itself and flies to the target counter.
class SmoothMove : public Component {
 public:
  // The HUD's target counter, whose place on screen is where a star flies.
  static constexpr const char* kCounterPath = "Canvas/TopBar/TargetIcon";
  // Where a star flies when no counter is on screen.
  Vec3 targetPos{2.3f, 6.0f, 0};

  void Awake() override;

 private:
  Routine Fly();
  // The counter's centre in the world as the camera shows it now; targetPos without one.
  Vec3 CounterInWorld();
};

}  // namespace hp
