#pragma once
#include "platform/component.h"

namespace hp {

// A notice that hides itself 3 s after each time it is shown.
class AutoDestroy : public Component {
 public:
  static constexpr float kShownSeconds = 3;
  void OnEnable() override;
  void Hide();
};

}  // namespace hp
