#pragma once
#include "platform/component.h"
#include "platform/math.h"

namespace hp {

// A bonus pickup drifting across the screen above the field, caught by a shot that flies
// through it. The object's name says which: "bonus_liana" switches the electric liana on,
// "bonus_score" is only taken away. It is removed once past x = ±4.
class bonus final : public Component {
 public:
  int revertButterFly = 0;  // 1: enters from the right; 0: from the left, mirrored
  Vec3 target{};            // end of the drift; its z is the object's z scale
  double timed = 0;         // when it was made

  void Awake() override;
  void Update() override;
  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace hp
