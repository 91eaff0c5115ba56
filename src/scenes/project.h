#pragma once
#include "level/layers.h"

namespace hp {

class Engine;

// Layers, the collision matrix, templates and scenes: everything the engine needs to know
// about this game before the first scene loads.
void RegisterProject(Engine& engine);

}  // namespace hp
