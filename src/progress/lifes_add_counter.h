#pragma once
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiLabel;

// Brings lives back one every TotalTimeForRestLife seconds up to the cap, also for the time
// the game was away (from the stored time of exit), and shows the countdown on the label of
// its object: "mm:ss" to the next life, or "FULL". The countdown and the exit time are the
// progress store's (InitScript::RestLifeTimer, InitScript::DateOfExit).
class LIFESAddCounter : public Component {
 public:
  float TotalTimeForRestLife = 900;
  bool startTimer = false;  // counting down; off again on enable and on resume
  Ref<UiLabel> text;        // the label on this object, taken at Start

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnDisable() override;

  // Credits the time since the exit time: every missing life when it covers them all (then
  // false: nothing to count), else as one TimeCount (true). An exit time that is empty or
  // cannot be read counts as now.
  bool CheckPassedTime();
  // The countdown runs tick seconds on; at 1 s or less, with lives missing, a life is added
  // and it starts again. A negative tick (a clock set back) lengthens it, never past
  // TotalTimeForRestLife.
  void TimeCount(float tick);
  void ResetTimer();

 private:
  void Show();
  int shown_ = -2;  // whole seconds on the label; -1 for "FULL"
};

}  // namespace hp
