#pragma once
#include "platform/engine.h"

namespace hp {

class AnimationManager;

enum class SettingsMenuKind { kInPlay, kOutOfPlay };

// The settings menu "MenuSettings" under the canvas: sound and music toggles, the interface
// language, help; in play also resume and leave the level. holder is the canvas's
// AnimationManager, which opens and closes it.
Ref<GameObject> BuildSettingsMenu(Engine& engine, Ref<GameObject> canvas, AnimationManager& holder, SettingsMenuKind kind);

}  // namespace hp
