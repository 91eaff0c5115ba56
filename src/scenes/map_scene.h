#pragma once
#include "platform/math.h"

namespace hp {

class Engine;

// The level map "map": a winding road of level markers climbing a long meadow, the top bar
// with lives and gems, and the pre-level menu "MenuPlay".
void RegisterMapScene(Engine& engine);
void BuildMapScene(Engine& engine);

// Where level n's marker stands; the road winds through these.
Vec2 MapLevelPosition(int level);
// The levels the map shows: 1 and every next one while its file is there.
int CountMapLevels(const Engine& engine);

}  // namespace hp
