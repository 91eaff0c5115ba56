#pragma once
#include <array>

#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiImage;

// The stars of the level-complete panel: lit for each star the level earned, each time the
// panel is shown.
class ResultStars final : public Component {
 public:
  std::array<Ref<UiImage>, 3> stars;

  void OnEnable() override;
};

}  // namespace hp
