/*
 * Each frame compares the store's static counts with the last ones shown, which start at -1 so
 * that a first count of 0 is still written.
 */
#include "progress/progress_readout.h"

#include <string>

#include "platform/ui.h"
#include "progress/init_script.h"

namespace hp {

void ProgressReadout::Update() {
  if (InitScript::Lifes != shownLives_) {
    shownLives_ = InitScript::Lifes;
    if (UiLabel* l = lives.get()) l->SetText(std::to_string(shownLives_));
  }
  if (InitScript::Gems != shownGems_) {
    shownGems_ = InitScript::Gems;
    if (UiLabel* g = gems.get()) g->SetText(std::to_string(shownGems_));
  }
}

}  // namespace hp
