#pragma once
#include "platform/component.h"

namespace hp {

// The moves label's warning: its text swells and shrinks back twice.
class WarningPulse : public Component {
 public:
  float duration = 0.8f;
  float grow = 0.3f;  // at the peak the font is this much larger
  void Play();
  bool isPlaying() const { return running_; }
  void Update() override;

 private:
  bool running_ = false;
  float elapsed_ = 0;
  float baseSize_ = 0;
};

}  // namespace hp
