#pragma once
// The automatic player's results as the command line prints them: a JSON line a run, a
// summary over runs, and the stars that measured play suggests for a level.
#include <optional>
#include <string>
#include <vector>

#include "bot_player.h"

namespace hp {

std::string RunJson(const BotResult& run);
// The run a JSON line (of RunJson) tells of; none when it is not one.
std::optional<BotResult> ParseRunJson(const std::string& line);

// The value below which the given share of the sorted values lie (nearest rank); 0 for none.
int Percentile(std::vector<int> values, double share);

struct BotSummary {
  int runs = 0, wins = 0;
  int movesMedian = 0, moves90 = 0, scoreMedian = 0, score90 = 0;
  double winRate() const { return runs ? double(wins) / runs : 0; }
};
BotSummary Summarise(const std::vector<BotResult>& runs);
std::string SummaryJson(int level, BotSkill skill, const BotSummary& s);

// Thresholds from play: one star for any win (at or below the weakest win), two at the
// median score of the strong player's wins, three at their 90th percentile; rounded down
// to tens and kept rising.
struct BotStars {
  int one = 0, two = 0, three = 0;
};
BotStars SuggestStars(const std::vector<BotResult>& strong, const std::vector<BotResult>& average);

}  // namespace hp
