#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>

#include "level/level_types.h"
#include "platform/text_input.h"
#include "platform/random.h"

namespace hp {

// The settings of the level being played, one set per process. Nothing resets them between
// levels: a key a level file leaves out keeps the value of the level read before it.
class Engine;
class Random;

// A uniformly drawn member of a colour set (keys 0 … n−1); the set must not be empty.
BallColor PickColor(const std::map<int, BallColor>& set, Random& random);

class LevelData {
 public:
  // Row-major, 11 columns x 70 rows; the row stride is the board builder's maxCols.
  static std::array<int, 770> map;
  static ModeGame mode;
  // Moves left. A float although it only ever holds whole numbers.
  static float limitAmount;
  // The colours random and new shot bubbles are drawn from; keys are 0 .. n-1.
  static std::map<int, BallColor> colorsDict;
  // How many colours to invent when the map names none.
  static int colors;
  static int star1, star2, star3;

  static float LimitAmount();
  // Negative values become 0.
  static void SetLimitAmount(float value);

  // Reads only the MODE lines, for the level map's goal icon. Clears the palette; the level
  // scene's full read rebuilds it. A malformed MODE line leaves everything as it was.
  static void ProcesDataFromString(const std::string& text);
  static Target GetTargetFromText(const std::string& text);
  // The same on the resource "Levels/<level>"; false (and nothing changed) when missing.
  static bool LoadLevel(Engine& engine, int level);
  static Target GetTarget(Engine& engine, int level);

  // Back to the values at process start.
  static void Reset();
};

// What a level file that leaves a setting out gets: a board of 11 columns and 70 rows,
// 40 moves, the rest 0.
inline constexpr int kBoardColumns = 11, kBoardRows = 70;
inline constexpr float kInitialMoves = 40;

// The board builder's own copies of values from the level file.
struct LevelFileFields {
  int maxCols = 0;  // row stride of LevelData::map
  int maxRows = 0;
  LIMIT limitType = LIMIT::MOVES;
};

struct LevelReadError {
  std::string message;  // e.g. "level 12, line 7: map token 'x' is not a digit"
};

// The text of level N's file. Refused, with a message naming the level and the file, when
// the file is missing, not a regular file, or larger than a level file may be.
TextRead ReadLevelFile(const Engine& engine, int level);

// Reads a whole level into LevelData and the builder's fields. On error nothing changes,
// LevelData, fields and random alike; levelNumber only names the level in the message.
// Besides malformed lines it refuses a file without a map row, a LIMIT above 9999 moves
// and a COLOR LIMIT outside 0 .. 5. A byte-order mark at the start is skipped.
std::optional<LevelReadError> ProcessGameDataFromString(const std::string& text, int levelNumber,
                                                        LevelFileFields& fields, Random& random);

}  // namespace hp
