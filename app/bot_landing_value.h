#pragma once
// What a landing is worth to the player: the bubbles it pops and drops, the targets it
// frees, the wheel's hub it lays bare, and what it leaves for the next shots. Worked out on
// the copy of the board by the match and fall rules; the game itself is not touched.
#include <vector>

#include "bot_board.h"

namespace hp {

struct BotValue {
  double value = 0;
  int popped = 0;   // bubbles of the shot's group, the shot included, when three or more
  int fallen = 0;   // bubbles that lose their hold
  int targets = 0;  // stars collected or animals freed
  bool wins = false;
};

// The neighbours of every cell, shared by all the landings valued on one board.
class BotNeighbours {
 public:
  explicit BotNeighbours(const BotBoard& board);
  const std::vector<int>& Of(int cell) const { return near_[std::size_t(cell)]; }

 private:
  std::vector<std::vector<int>> near_;
};

BotValue ValueLanding(const BotBoard& board, const BotNeighbours& near, int cell, BallColor color);

}  // namespace hp
