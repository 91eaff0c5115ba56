#pragma once
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiLabel;

// Keeps the top bar's numbers in step with the level: moves left, score, targets.
class GameHud : public Component {
 public:
  Ref<UiLabel> moves, score, targets;
  void Update() override;
};

}  // namespace hp
