#pragma once
#include "platform/component.h"

namespace hp {

// Acts on a press of its own control: "Change" swaps the waiting bubbles while playing. A
// release does nothing.
class Button : public Component {
 public:
  void Start() override;
  void OnPress();
};

}  // namespace hp
