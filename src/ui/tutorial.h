#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiImage;
class UiLabel;

// The help page of a level that brings something new (levels 1 to 8, 11, 15, 17, 26, 41):
// a picture and a text (a term), chosen once, when the page first shows.
class Tutorial : public Component {
 public:
  Ref<UiLabel> label;
  Ref<UiImage> picture;
  std::vector<std::string> pictures;
  std::vector<std::string> labels;  // terms
  void Start() override;
  // The page of a level, or -1 for a level without one.
  static int PageOf(int level);
  // The page the help control shows off the play scene: that of the latest level at or
  // before this one that has a page.
  static int PageUpTo(int level);
  void Show(int page);
};

}  // namespace hp
