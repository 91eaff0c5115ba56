#pragma once
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiImage;
class UiLabel;

// Keeps the top bar's numbers in step with the level: moves left, score, targets, and
// the target's picture for the level's mode.
class GameHud : public Component {
 public:
  Ref<UiLabel> moves, score, targets;
  Ref<UiImage> targetIcon;
  void Update() override;
};

}  // namespace hp
