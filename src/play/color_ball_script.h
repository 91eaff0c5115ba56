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

  // The picture of a colour: "bubble_blue", …, with its colour-blind mark; without it,
  // "bubble_blue_plain", ….
  static std::string SpriteFor(BallColor color, bool marks = true);
  // Whether the player keeps the colour-blind marks (stored; on unless turned off).
  static bool MarksShown(Engine& engine);
  static constexpr const char* kNoMarksKey = "NoColorMarks";
  // Every bubble of a colour shows the marks as the setting now says.
  static void RefreshMarks(Engine& engine);
  // Every bubble on an active object takes up its Update again: the level is won.
  static void ResumeAll(Engine& engine);
};

}  // namespace hp
