#pragma once
#include "platform/engine.h"

namespace hp {

class AnimationManager;

// The play scene's menus under its canvas; holder (the canvas's AnimationManager) gets the
// settings menu.
void BuildGameMenus(Engine& engine, Ref<GameObject> canvas, AnimationManager& holder);

}  // namespace hp
