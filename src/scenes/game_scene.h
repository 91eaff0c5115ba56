#pragma once

namespace hp {

class Engine;

// The play scene "game": field, supply, bugs, pots, interface.
void RegisterGameScene(Engine& engine);
void BuildGameScene(Engine& engine);

}  // namespace hp
