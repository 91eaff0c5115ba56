#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiLabel;

// The praise shown for a moment after a large burst: a picture and a word drawn at random.
class Perfect : public Component {
 public:
  std::vector<std::string> images;
  std::vector<std::string> perfectTextCodes;  // translation terms
  Ref<UiLabel> perfectText;
  static constexpr double kShownSeconds = 2;

  void OnEnable() override;
  Routine PerfectAction();
};

}  // namespace hp
