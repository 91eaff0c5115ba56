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
  // The shown fraction plus x.
  void AddValue(float x);
  // A full bar empties and answers true.
  bool IsFull();
  void ResetBar() { UpdateDisplay(0); }
  // Moves the children "Star1" and "Star2" along the bar to the first and second star's
  // share of the third star's score, in whole percent.
  void PrepareStars();
};

}  // namespace hp
