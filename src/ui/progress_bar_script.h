#pragma once
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiSlider;

// The score bar of the HUD: full at the third star's score.
class ProgressBarScript : public Component {
 public:
  static Ref<ProgressBarScript> Instance;
  Ref<UiSlider> slider;
  float maxWidth = 1;  // the slider's value for a full bar, as found in the scene

  void Start() override;
  // Shows the fraction x of a full bar, never more than full.
  void UpdateDisplay(float x);
};

}  // namespace hp
