#pragma once
// The automatic player: it plays a level in the headless game shot after shot, predicting
// every aim's landing, valuing each, and firing the one its skill picks.
#include <cstdint>
#include <string>
#include <vector>

#include "bot_choice.h"
#include "headless_game.h"

namespace hp {


struct BotShot {
  Vec2 aim;  // the world point released at, rounded as a script writes it
  bool swapped = false;
};

struct BotResult {
  int level = 0;
  std::uint64_t seed = 0;
  BotSkill skill = BotSkill::kStrong;
  std::string result;  // "Win", "GameOver", or "Stuck" when the game never came to either
  int movesUsed = 0;
  int score = 0;
  int stars = 0;
  std::vector<BotShot> shots;
  std::string script;  // the run as a shot script that `hexpop simulate` replays exactly
  double gameSeconds = 0;  // of the game's clock, start to end
  bool won() const { return result == "Win"; }
};


// Runs the game on until a shot can be aimed at a board at rest: the catapult bubble ready,
// nothing bursting, the field not scrolling. False when the level ended or it never came.
bool AwaitAim(HeadlessGame& game, double maxSeconds = 30);

// The cell (index into the builder's cells) the bubble now settled from this shot sits in,
// or -1 when it settled nowhere.
int SettledCell(const GameObject* shot);

// Plays the game, whose goal panel is still up, to its end.
BotResult PlayLevel(HeadlessGame& game, int level, std::uint64_t seed, BotSkill skill);

}  // namespace hp
