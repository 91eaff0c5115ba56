#pragma once
#include <string>
#include <string_view>

namespace hp {

// The stored-settings keys of the whole game. A missing int reads 0, a float 0, a text "".
// The boost counts are stored under the names of their BoostType (BoostKey, level_types.h).
namespace key {
inline constexpr std::string_view kLauched = "Lauched";              // int: 1 once the first launch is set up
inline constexpr std::string_view kGems = "Gems";                    // int: gem balance
inline constexpr std::string_view kLifes = "Lifes";                  // int: lives, 0 to the cap
inline constexpr std::string_view kMusic = "Music";                  // int: music volume, 0 or 1
inline constexpr std::string_view kSound = "Sound";                  // int: effects volume, 0 or 1
inline constexpr std::string_view kRestLifeTimer = "RestLifeTimer";  // float: seconds to the next life
// Text: when the life timer last stopped running, as ISO 8601 with its UTC offset
// ("2027-01-02T05:37:05+01:00", see platform/wall_clock.h), readable on any device.
inline constexpr std::string_view kDateOfExit = "DateOfExit";
inline constexpr std::string_view kOpenLevel = "OpenLevel";  // int: the level chosen to play
inline constexpr std::string_view kNoSound = "noSound";      // int: 1 mutes the play scene's own source
}  // namespace key

// Stored-settings key of a level's best stars (0 to 3): "Level.007.StarsCount".
std::string StarsKey(int level);
// Stored-settings key of a level's best score: "Score12".
std::string ScoreKey(int level);
// Resource path of a level file: "Levels/12".
std::string LevelResource(int level);

}  // namespace hp
