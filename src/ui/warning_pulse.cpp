/*
 * Pulses a label's font size for a set duration: Play restarts the clock, and Update advances it
 * until the base size is restored.
 */
#include "ui/warning_pulse.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"

namespace hp {

void WarningPulse::Play() {
  UiLabel* label = gameObject().GetComponent<UiLabel>();
  if (!label) return;
  // A replay during a pulse keeps the first size; sampling again would take a swollen size as the
  // base.
  if (!running_) baseSize_ = label->fontSize();
  running_ = true;
  elapsed_ = 0;
}

void WarningPulse::Update() {
  if (!running_) return;
  UiLabel* label = gameObject().GetComponent<UiLabel>();
  elapsed_ += engine().deltaTime();
  if (!label || elapsed_ >= duration) {
    running_ = false;
    if (label) label->SetFontSize(baseSize_);
    return;
  }
  // Two swells within the duration.
  const float t = elapsed_ / duration;
  // One full turn of |sin| peaks at t = 0.25 and 0.75; with grow 0.3, size 20 reaches 26.
  const float swell = std::abs(std::sin(t * 6.2831853f));
  label->SetFontSize(baseSize_ * (1 + grow * swell));
}

}  // namespace hp
