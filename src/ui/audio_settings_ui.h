#pragma once
#include "platform/component.h"

namespace hp {

// On a sound or music toggle ("SoundOff", "MusicOff"): shows its first child, the "off"
// indicator, exactly when the stored volume is 0.
class AudioSettingsUI : public Component {
 public:
  void OnEnable() override;
};

}  // namespace hp
