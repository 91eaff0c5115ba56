#pragma once
#include "platform/engine.h"

namespace hp {

// The help panel "Tutorial" under the canvas: a picture and a text per level that brings
// something new, closed by its OK control.
Ref<GameObject> BuildHelpPage(Engine& engine, Ref<GameObject> canvas);

}  // namespace hp
