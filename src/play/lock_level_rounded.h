#pragma once
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace hp {

// The turn a shot that came to rest at ballPos gives the wheel: a quarter of the angle
// between the way back to the catapult and the way out from the hub, so a bubble on the
// line through the hub turns nothing and none turns more than 45°. Positive is clockwise
// on screen, which is the way a bubble left of the hub turns it.
float WheelTurn(Vec2 ballPos, Vec2 catapult, Vec2 hub);

// The wheel of a Rounded level, on "-Meshes": every shot that settles turns it, and it
// eases toward the turn it was last given.
class LockLevelRounded : public Component {
 public:
  static Ref<LockLevelRounded> Instance;

  float angle = 0;   // degrees, the last turn requested
  Quat newRot{};     // where the wheel is heading

  void Awake() override;
  void Update() override;

  // _dir, the shot's aim point, plays no part in the turn.
  void Rotate(Vec3 _dir, Vec3 _ballPos);
};

}  // namespace hp
