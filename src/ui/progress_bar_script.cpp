#include "ui/progress_bar_script.h"

#include <algorithm>
#include <cmath>

#include "level/level_data.h"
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
  PrepareStars();
}

void ProgressBarScript::AddValue(float x) {
  const UiSlider* s = slider.get();
  if (!s || maxWidth == 0) return;
  UpdateDisplay(s->value() * 100 / maxWidth / 100 + x);
}

bool ProgressBarScript::IsFull() {
  const UiSlider* s = slider.get();
  if (!s || s->value() < maxWidth) return false;
  UpdateDisplay(0);
  return true;
}

void ProgressBarScript::PrepareStars() {
  const UiRect* rect = gameObject().GetComponent<UiRect>();
  if (!rect) return;
  const float w = rect->size().x;
  const long long third = LevelData::star3;
  auto place = [&](const char* name, int threshold) {
    GameObject* star = gameObject().Find(name);
    UiRect* r = star ? star->GetComponent<UiRect>() : nullptr;
    if (!r) return;
    // A level without star scores has no shares to show: the markers sit at the bar's ends.
    long long percent = third > 0 ? (long long)threshold * 100 / third : (name[4] == '1' ? 0 : 100);
    percent = std::clamp(percent, 0LL, 100LL);
    r->SetPosition({w * float(percent) / 100 - w / 2, r->position().y});
  };
  place("Star1", LevelData::star1);
  place("Star2", LevelData::star2);
}

void ProgressBarScript::UpdateDisplay(float x) {
  UiSlider* s = slider.get();
  if (!s) return;
  // A level without star scores divides by zero: an empty bar, not a broken one.
  const float v = std::isnan(x) ? 0.0f : maxWidth * x;
  s->SetValue(v >= maxWidth ? maxWidth : v);
}

}  // namespace hp
