/*
 * Scores one possible landing on a copied board without playing it. ValueLanding puts the shot in
 * its cell, gathers its colour group, lets a light beside it clear a row, then floods out from the
 * anchors to find what still hangs, and weighs the counts into one number. The steps share the
 * `gone` and `held` marks, so their order matters: each reads what the earlier ones left. The
 * neighbour table has to come from the same board, since both use the same cell numbers.
 */
#include "bot_landing_value.h"

#include <cmath>

namespace hp {

namespace {

// Weights of the parts of a landing, in points of the player's own judgement.
constexpr double kWin = 1e6;
constexpr double kTarget = 400;
constexpr double kPopped = 10;
constexpr double kFallen = 15;
constexpr double kHubBare = 25;
constexpr double kNearAnimal = 12;
constexpr double kPairUp = 6;
constexpr double kBury = 4;
constexpr double kHighRow = 2;

bool Solid(BotBubbleKind k) { return k != BotBubbleKind::kOther; }

}  // namespace

BotNeighbours::BotNeighbours(const BotBoard& board) {
  // Hexagonal rows: odd rows sit half a bubble to the right.
  near_.resize(board.cells.size());
  // The column is checked before the index is worked out: row 2, column 11 would otherwise give
  // 33, which is the first cell of row 3.
  auto index = [&](int row, int col) -> int {
    if (row < 0 || col < 0 || col > 10) return -1;
    const std::size_t i = std::size_t(row * 11 + col);
    return i < board.cells.size() ? int(i) : -1;
  };
  for (const BotCell& c : board.cells) {
    // Cell (2, 4) touches columns 3 and 4 of the rows above and below, cell (3, 4) touches columns
    // 4 and 5.
    const int shift = c.row % 2 == 0 ? -1 : 0;
    const int around[6][2] = {{c.row, c.col - 1},         {c.row, c.col + 1},
                              {c.row - 1, c.col + shift}, {c.row - 1, c.col + shift + 1},
                              {c.row + 1, c.col + shift}, {c.row + 1, c.col + shift + 1}};
    std::vector<int>& out = near_[std::size_t(c.row * 11 + c.col)];
    for (const auto& rc : around)
      if (int i = index(rc[0], rc[1]); i >= 0) out.push_back(i);
  }
}

BotValue ValueLanding(const BotBoard& board, const BotNeighbours& near, int cell, BallColor color) {
  BotValue v;
  const std::size_t n = board.cells.size();
  if (cell < 0 || std::size_t(cell) >= n) return v;
  // What stands in each cell after the shot: -1 empty, -2 the shot, else a bubble.
  auto occupant = [&](int c) { return c == cell ? -2 : board.cells[std::size_t(c)].bubble; };
  // An empty cell reads as kOther, just like a bubble of that kind, so code that must tell them
  // apart asks `occupant` as well.
  auto kindAt = [&](int c) {
    const int o = occupant(c);
    return o == -2 ? BotBubbleKind::kColor : o < 0 ? BotBubbleKind::kOther : board.bubbles[std::size_t(o)].kind;
  };
  auto colorAt = [&](int c) {
    const int o = occupant(c);
    return o == -2 ? color : o < 0 ? BallColor::random : board.bubbles[std::size_t(o)].color;
  };
  std::vector<char> gone(n, 0);
  // The shot's group.
  std::vector<int> group{cell};
  std::vector<char> seen(n, 0);
  seen[std::size_t(cell)] = 1;
  // The group is its own queue: bubbles appended here are visited by later turns of the loop, and
  // `seen` keeps one from entering twice.
  for (std::size_t k = 0; k < group.size(); ++k)
    for (int o : near.Of(group[k]))
      if (!seen[std::size_t(o)] && occupant(o) != -1 && kindAt(o) == BotBubbleKind::kColor && colorAt(o) == color) {
        seen[std::size_t(o)] = 1;
        group.push_back(o);
      }
  int sameAround = 0, otherAround = 0;
  for (int o : near.Of(cell)) {
    if (occupant(o) < 0) continue;
    if (kindAt(o) == BotBubbleKind::kColor && colorAt(o) == color)
      ++sameAround;
    else
      ++otherAround;
  }
  double highRows = 0;
  if (group.size() >= 3) {
    v.popped = int(group.size());
    for (int c : group) {
      gone[std::size_t(c)] = 1;
      const int o = occupant(c);
      if (o >= 0 && board.bubbles[std::size_t(o)].target) ++v.targets;
      // Clearing high rows opens the way up: a popped bubble in row 3 adds 9, worth 18 points
      // after weighting, and from row 12 on it adds nothing.
      highRows += std::max(0, 12 - board.cells[std::size_t(c)].row);
    }
  }
  // A light beside the landing goes off and takes its row (as seen on screen) down with it.
  const float cs = std::cos(board.angle * kDegToRad), sn = std::sin(board.angle * kDegToRad);
  // Height after the board's turn: at 0 degrees this is p.y alone, at 90 degrees p.x, so a row is
  // level on screen however the wheel stands.
  auto screenY = [&](Vec2 p) { return p.x * sn + p.y * cs; };
  for (int o : near.Of(cell)) {
    if (occupant(o) < 0 || kindAt(o) != BotBubbleKind::kLight) continue;
    // Marked before the sweep, which skips gone cells, so this light does not count itself as
    // fallen.
    gone[std::size_t(o)] = 1;
    gone[std::size_t(cell)] = 1;
    const float y = screenY(board.cells[std::size_t(o)].at);
    for (std::size_t c = 0; c < n; ++c) {
      const int b = occupant(int(c));
      if (b < 0 || gone[c]) continue;
      const BotBubbleKind k = board.bubbles[std::size_t(b)].kind;
      if (k == BotBubbleKind::kHub || k == BotBubbleKind::kAnimal || k == BotBubbleKind::kOther) continue;
      if (std::fabs(screenY(board.cells[c].at) - y) < 0.3f) {
        gone[c] = 1;
        ++v.fallen;
      }
    }
  }
  // What still hangs: from the top, or from the hub of a wheel.
  std::vector<char> held(n, 0);
  std::vector<int> todo;
  for (std::size_t c = 0; c < n; ++c) {
    const int o = occupant(int(c));
    if (o == -1 || gone[c]) continue;
    // With no hub on a Rounded board nothing is anchored, and whatever is not gone yet counts as
    // fallen.
    const bool anchor = board.mode == ModeGame::Rounded
                            ? (o >= 0 && board.bubbles[std::size_t(o)].kind == BotBubbleKind::kHub)
                            : board.cells[c].at.y >= board.anchorLine;
    if (anchor) {
      held[c] = 1;
      todo.push_back(int(c));
    }
  }
  // Cells are marked when pushed, so each is handled once; the flood cannot cross empty or gone
  // cells, which is what cuts a cluster loose.
  while (!todo.empty()) {
    const int c = todo.back();
    todo.pop_back();
    for (int o : near.Of(c))
      if (!held[std::size_t(o)] && !gone[std::size_t(o)] && occupant(o) != -1) {
        held[std::size_t(o)] = 1;
        todo.push_back(o);
      }
  }
  int left = 0, animalsLeft = 0;
  double nearAnimals = 0;
  std::vector<Vec2> animals;
  for (const BotBubble& b : board.bubbles)
    if (b.kind == BotBubbleKind::kAnimal) animals.push_back(b.at);
  for (std::size_t c = 0; c < n; ++c) {
    const int o = occupant(int(c));
    if (o == -1) continue;
    const BotBubbleKind k = kindAt(int(c));
    const bool removed = gone[c] || !held[c];
    // Popped and swept bubbles are gone already and were counted above; only those that lost their
    // hold are added here.
    if (!gone[c] && !held[c]) {
      ++v.fallen;
      if (k == BotBubbleKind::kAnimal) ++v.targets;
    }
    if (removed && o != -2 && k != BotBubbleKind::kAnimal)
      for (Vec2 a : animals)
        if (Distance(a, board.cells[c].at) < 1.5f) nearAnimals += 1;
    // A shot that stays counts as well, so a Rounded board is won only when nothing solid but the
    // hub is left.
    if (!removed && k != BotBubbleKind::kHub && Solid(k)) ++left;
    if (!removed && k == BotBubbleKind::kAnimal) ++animalsLeft;
  }
  switch (board.mode) {
    case ModeGame::Vertical: v.wins = v.targets >= board.targetsLeft; break;
    case ModeGame::Animals: v.wins = v.targets >= board.targetsLeft; break;
    case ModeGame::Rounded: v.wins = left == 0; break;
  }
  v.value = kPopped * v.popped + kFallen * v.fallen + kTarget * v.targets + kHighRow * highRows;
  if (v.wins) v.value += kWin;
  if (board.mode == ModeGame::Animals) v.value += kNearAnimal * nearAnimals;
  if (board.mode == ModeGame::Rounded) {
    // The hub is freed by clearing the wheel: bare cells beside it are progress, and a miss
    // far out only makes the wheel bigger.
    int hubCell = -1;
    for (const BotBubble& b : board.bubbles)
      if (b.kind == BotBubbleKind::kHub) hubCell = b.cell;
    if (hubCell >= 0) {
      for (int o : near.Of(hubCell))
        if (occupant(o) == -1 || gone[std::size_t(o)] || !held[std::size_t(o)]) v.value += kHubBare;
      if (v.popped == 0) v.value -= 3 * Distance(board.cells[std::size_t(cell)].at, board.cells[std::size_t(hubCell)].at);
    }
  }
  // Two matching neighbours would have popped, so `sameAround` is at most 1 here: one match and
  // two others give 6 - 8 = -2.
  if (v.popped == 0 && v.fallen == 0) v.value += kPairUp * sameAround - kBury * otherAround;
  return v;
}

}  // namespace hp
