#pragma once
// Where a shot lands, worked out from the board alone: the straight flight at the shot's
// speed, its rebounds from the side walls (and once from the top, on a wheel), the bubbles it
// touches, step by physics step, and the same search for a free cell that the shot makes.
// Nothing of the game is run or changed.
#include <vector>

#include "bot_board.h"

namespace hp {

struct BotLanding {
  enum class End { kCell, kSwallowed, kLost, kUnsure };
  End end = End::kLost;
  int cell = -1;  // the cell it settles in (kCell and kSwallowed)
  Vec2 stop;      // where it stopped, in the field's frame
  int wallHits = 0;
};

// The aims the player considers: angles from the vertical, in radians, evenly across the
// launch range (the release point has to stay on screen above the launch line).
// How many aims a shot considers.
inline constexpr int kBotAimCount = 161;
inline constexpr float kBotMaxAim = 0.87f;  // about 50 degrees either way
std::vector<float> BotAimFan(int count);

// The world point a release at this angle is made at: on screen, clear of the interface.
Vec2 BotAimPoint(Vec2 launch, float angle);

// Precomputed lookups for one board; predicting many aims on one board reuses them.
class BotFlight {
 public:
  explicit BotFlight(const BotBoard& board);
  // Lands a shot leaving the launch point towards `toward` (a world point).
  BotLanding Predict(Vec2 toward) const;
  // The free cell a shot stopped at `stop` (field frame) settles in; -1 when none near.
  int SearchCell(Vec2 stop, float angle) const;

 private:
  struct Bucket {
    std::vector<int> bubbles;
  };
  const std::vector<int>& Near(Vec2 fieldPoint) const;
  const std::vector<int>& CellsNear(Vec2 fieldPoint) const;
  int Key(Vec2 p) const;
  const BotBoard& board_;
  Vec2 low_;
  int columns_ = 0, rows_ = 0;
  std::vector<std::vector<int>> bubbleBuckets_;  // bubbles touching each 1 × 1 bucket's 3 × 3 block
  std::vector<std::vector<int>> cellBuckets_;
  std::vector<int> empty_;
};

}  // namespace hp
