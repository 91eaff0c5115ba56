#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiImage;

// The goal panel before play: its first child shows the goal's picture by the level's mode.
// On a level with a help page that has not been won yet, the page comes up over it.
class PreTutorial : public Component {
 public:
  std::vector<std::string> pictures;  // by mode
  Ref<UiImage> image;
  void OnEnable() override;
  // The panel's close: play starts.
  void Stop();
};

}  // namespace hp
