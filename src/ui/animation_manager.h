#pragma once
#include "level/level_types.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class GameObject;

// Drives the menu panels under "Canvas". For now it holds what play needs: the settings
// menu that the back key opens and closes.
class AnimationManager : public Component {
 public:
  Ref<GameObject> settings;  // on "Canvas" in the play scene: the settings menu

  // Shows a hidden menu, pausing play, or hides a shown one, resuming it; in the play scene
  // a menu opens only when play in progress can be paused.
  void ShowSettings(GameObject* menu);

  // The boost buttons of the play scene: spend an owned boost while playing.
  void FiveBallsBoost() { UseBoost(BoostType::FiveBallsBoost); }
  void ColorBallBoost() { UseBoost(BoostType::ColorBallBoost); }
  void FireBallBoost() { UseBoost(BoostType::FireBallBoost); }

 private:
  void UseBoost(BoostType boost);
};

}  // namespace hp
