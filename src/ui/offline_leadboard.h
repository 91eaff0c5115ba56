#pragma once
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiLabel;

// The best score of the level in play (stored "OpenLevel"), on its child "Score".
class Offlineleadboard : public Component {
 public:
  Ref<UiLabel> label;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace hp
