#pragma once
#include <string>

#include "level/level_types.h"
#include "platform/component.h"

namespace hp {

// Shows a bubble's colour: its picture and its tag.
class ColorBallScript : public Component {
 public:
  BallColor mainColor = BallColor::blue;

  void SetColor(BallColor color);
  // Special cells name their picture by number.
  void SetColor(int color);
  void ChangeRandomColor();
  void DisableAnim() {}
  void Update() override;

  // The picture of a colour: "bubble_blue", …
  static std::string SpriteFor(BallColor color);
};

}  // namespace hp
