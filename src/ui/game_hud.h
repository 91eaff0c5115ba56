#pragma once
#include <array>
#include <string>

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
  // The goal's description, a term by the level's mode.
  Ref<UiLabel> targetDescription;
  // The owned counts on the boost buttons: five moves, colour ball, fire ball.
  std::array<Ref<UiLabel>, 3> boostCounts;
  void Update() override;
  // What a boost button shows of its count: "+" when none is owned.
  static std::string GetPlus(int boostCount);

 private:
  // The numbers last shown: the labels are written only when one changes.
  struct Shown {
    int moves, score, got, total, mode;
    std::array<int, 3> boosts;
    bool operator==(const Shown&) const = default;
  };
  Shown shown_{-1, -1, -1, -1, -1, {-1, -1, -1}};
};

}  // namespace hp
