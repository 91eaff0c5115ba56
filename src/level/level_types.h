#pragma once

namespace hp {

// Level files name colours by these numbers; a board bubble's tag is the colour's name.
enum class BallColor { blue = 1, green = 2, red = 3, violet = 4, yellow = 5, random = 6, centerball = 7 };

// The tag text of a colour; empty for a value that names no colour.
inline const char* BallColorName(BallColor color) {
  switch (color) {
    case BallColor::blue: return "blue";
    case BallColor::green: return "green";
    case BallColor::red: return "red";
    case BallColor::violet: return "violet";
    case BallColor::yellow: return "yellow";
    case BallColor::random: return "random";
    case BallColor::centerball: return "centerball";
  }
  return "";
}

// The map value of the token "A", an animal bubble to rescue. Letter tokens keep their
// character code, clear of the digits, so no colour number ever reads as one.
constexpr int kMapAnimal = 'A';
// The tag of an animal bubble; no shot's colour matches it.
constexpr const char* kAnimalTag = "animal";
// Special bubbles, by token: a light takes its row down when it pops, a cloud turns into a
// colour when something beside it is hit, a black hole swallows a shot.
constexpr int kMapLight = 'L';
constexpr int kMapCloud = 'C';
constexpr int kMapBlackHole = 'H';

// The tag of the bubble a letter token places; none for any other map value.
inline const char* SpecialTag(int mapValue) {
  switch (mapValue) {
    case kMapAnimal: return kAnimalTag;
    case kMapLight: return "light";
    case kMapCloud: return "cloud";
    case kMapBlackHole: return "black_hole";
    default: return nullptr;
  }
}

enum class ModeGame { Vertical = 0, Rounded = 1, Animals = 2 };

// The level map stores a level's mode number read as one of these.
enum class Target { Top = 0, Cherry = 1 };

enum class LIMIT { MOVES = 0 };

// The three boosts a player can spend; their names are also their stored keys.
enum class BoostType { FiveBallsBoost = 0, ColorBallBoost = 1, FireBallBoost = 2 };

inline const char* BoostKey(BoostType boost) {
  switch (boost) {
    case BoostType::FiveBallsBoost: return "FiveBallsBoost";
    case BoostType::ColorBallBoost: return "ColorBallBoost";
    case BoostType::FireBallBoost: return "FireBallBoost";
  }
  return "";
}

}  // namespace hp
