#pragma once
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiLabel;

// Shows the progress store's lives and gems on two labels, written only when a count
// changes.
class ProgressReadout : public Component {
 public:
  Ref<UiLabel> lives, gems;
  void Update() override;

 private:
  int shownLives_ = -1, shownGems_ = -1;
};

}  // namespace hp
