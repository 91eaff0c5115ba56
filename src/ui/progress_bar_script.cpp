#include "ui/progress_bar_script.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"

namespace hp {

Ref<ProgressBarScript> ProgressBarScript::Instance;

void ProgressBarScript::Start() {
  Instance = SelfRef<ProgressBarScript>();
  if (UiSlider* s = gameObject().GetComponent<UiSlider>()) {
    slider = s->SelfRef<UiSlider>();
    maxWidth = s->value();
  }
  UpdateDisplay(0);
}

void ProgressBarScript::UpdateDisplay(float x) {
  UiSlider* s = slider.get();
  if (!s) return;
  // A level without star scores divides by zero: an empty bar, not a broken one.
  const float v = std::isnan(x) ? 0.0f : maxWidth * x;
  s->SetValue(v >= maxWidth ? maxWidth : v);
}

}  // namespace hp
