#pragma once
#include <array>
#include <string>

#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiImage;
class UiLabel;

// The chosen level's title and goal on the pre-level menu, each time it is shown: the title
// is titleTerm's text in the current language followed by the stored "OpenLevel", the goal's
// text and picture follow the progress store's currentTarget (a level's mode number).
class PreLevelInfo : public Component {
 public:
  Ref<UiLabel> title, goal;
  std::string titleTerm = "level";
  Ref<UiImage> picture;
  // By mode: Vertical, Rounded, Animals. Scene data.
  std::array<std::string, 3> goalTerms, goalPictures;
  void OnEnable() override;
};

}  // namespace hp
