#pragma once
#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"

namespace hp {

class GameObject;

// A shot in flight: a bubble object ("ball…") whose `ball` has `setTarget`. Only such a shot
// catches a butterfly or a pickup; bubbles resting, waiting or falling never do.
bool IsShotInFlight(const GameObject& object);

// A butterfly crossing the screen above the field from one side; a shot that flies through
// it takes it away, paying nothing. It is removed once past x = ±4.
class butterfly final : public Component {
 public:
  Vec3 tempPosition{};   // start of the current flight
  Vec3 targetPrepare{};  // end of the current flight
  bool started = false;
  bool isPaused = false;    // the controller's, when the butterfly was made
  double startTime = 0;     // of the current flight
  bool arcadeMode = false;  // the controller's, when the butterfly was made
  int revertButterFly = 0;  // 1: enters from the right; otherwise from the left, mirrored

  // Its side is set after it is made (createButterFly), so it takes its place here.
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  void flyTo(Vec3 v) { bounceTo(v); }
  // A straight flight to (v.x, v.y) at the current depth, replacing any flight under way.
  void bounceTo(Vec3 v);

 private:
  Routine Flight(float speed);
  std::uint64_t flight_ = 0;
};

}  // namespace hp
