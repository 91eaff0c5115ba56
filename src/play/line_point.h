#pragma once
#include "platform/component.h"
#include "platform/math.h"

namespace hp {

// One dot of the aim guide: runs from its own place to the next dot's place and jumps back,
// so that the dots stream away from the catapult while the finger is held still.
class LinePoint final : public Component {
 public:
  float speed = 5;  // world units per second
  Vec2 startPoint{};
  Vec2 nextPoint{};  // equal to startPoint for the last dot of a stretch, which stays hidden
  // Kept for the scene data; the dot's run does not read them.
  int nextWayPoint = 0;
  float timeToLerp = 5;
  float timeLerped = 0;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  // Its dot was shown again: it runs again (a hidden one stops until then).
  void Shown();
};

}  // namespace hp
