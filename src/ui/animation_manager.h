#pragma once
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
};

}  // namespace hp
