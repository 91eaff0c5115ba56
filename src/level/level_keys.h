#pragma once
#include <string>

namespace hp {

// Stored-settings key of a level's best stars: "Level.007.StarsCount".
std::string StarsKey(int level);
// Stored-settings key of a level's best score: "Score12".
std::string ScoreKey(int level);
// Resource path of a level file: "Levels/12".
std::string LevelResource(int level);

}  // namespace hp
