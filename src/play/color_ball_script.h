#pragma once
#include <string>
#include <vector>

#include "level/level_types.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

// Shows a bubble's colour: its picture and its tag.
class ColorBallScript final : public Component {
 public:
  BallColor mainColor = BallColor::blue;
  // Per-colour animation children, one shown at a time: yellow, blue, green, red, violet.
  std::vector<Ref<GameObject>> ballAnims;

  void SetColor(BallColor color);
  // Special cells name their picture by number.
  void SetColor(int color);
  void ChangeRandomColor();
  void DisableAnim();
  void SetSettings(BallColor) {}
  void OnEnable() override;
  void Update() override;
  void OnTransformParentChanged() override;

  // The picture of a colour: "bubble_blue", …
  static std::string SpriteFor(BallColor color);
  // Every bubble on an active object takes up its Update again: the level is won.
  static void ResumeAll(Engine& engine);
};

}  // namespace hp
