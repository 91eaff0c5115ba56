#pragma once
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiImage;
class UiLabel;

// Keeps the top bar's numbers in step with the level: moves left, score, targets, and
// the target's picture for the level's mode.
class GameHud : public Component {
 public:
  Ref<UiLabel> moves, score, targets;
  Ref<UiImage> targetIcon;
  void Update() override;

 private:
  // The numbers last shown: the labels are written only when one changes.
  struct Shown {
    int moves, score, got, total, mode;
    bool operator==(const Shown&) const = default;
  };
  Shown shown_{-1, -1, -1, -1, -1};
};

}  // namespace hp
