#pragma once
#include "platform/component.h"
#include "platform/math.h"

namespace hp {

// A collected target star: counts itself and flies to the target counter.
class SmoothMove : public Component {
 public:
  Vec3 targetPos{2.3f, 6.0f, 0};

  void Awake() override;

 private:
  Routine Fly();
};

}  // namespace hp
