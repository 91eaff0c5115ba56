#pragma once
// Which shot to fire: every aim of the fan is landed by the predictor, every distinct landing
// valued for the bubble in the catapult and for the next one (a swap away), and the skill
// decides among them.
#include "bot_board.h"
#include "bot_random.h"

namespace hp {

// A strong player fires the best landing it sees; an average one picks among the nearly
// best, and its hand wavers.
enum class BotSkill { kStrong, kAverage };
const char* BotSkillName(BotSkill skill);

struct BotChoice {
  bool found = false;
  float angle = 0;  // from the vertical, radians; noise included
  bool swap = false;
  double value = 0;
};

BotChoice ChooseShot(const BotBoard& board, BotSkill skill, BotRandom& random, bool maySwap);

}  // namespace hp
