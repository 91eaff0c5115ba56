#pragma once
#include "platform/engine.h"

namespace hp {

// The scene "menu": the splash screen over the main menu (play, settings, quit).
void BuildMenuScene(Engine& engine);
void RegisterMenuScene(Engine& engine);

}  // namespace hp
