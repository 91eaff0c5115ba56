#include "bot_choice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bot_flight.h"
#include "bot_landing_value.h"

namespace hp {

namespace {

constexpr double kSwallowed = -200;  // a move spent for nothing
constexpr float kAimWaver = 0.1f;    // radians, at the most, of an average player's hand

// A run of neighbouring aims of the fan that land in one cell; its middle is the safest aim.
struct Run {
  int first = 0, last = 0;
  BotLanding landing;
};

struct Option {
  double value;
  float angle;
  bool swap;
  int width;
};

}  // namespace

const char* BotSkillName(BotSkill skill) { return skill == BotSkill::kStrong ? "strong" : "average"; }

BotChoice ChooseShot(const BotBoard& board, BotSkill skill, BotRandom& random, bool maySwap) {
  BotChoice choice;
  const BotFlight flight(board);
  const BotNeighbours near(board);
  const std::vector<float> fan = BotAimFan(kBotAimCount);
  std::vector<Run> runs;
  for (int i = 0; i < int(fan.size()); ++i) {
    const BotLanding l = flight.Predict(BotAimPoint(board.launch, fan[std::size_t(i)]));
    if (l.end == BotLanding::End::kLost || l.end == BotLanding::End::kUnsure) continue;
    if (!runs.empty() && runs.back().last == i - 1 && runs.back().landing.end == l.end &&
        runs.back().landing.cell == l.cell) {
      runs.back().last = i;
      continue;
    }
    runs.push_back({i, i, l});
  }
  const bool canSwap = maySwap && board.hasNext && board.nextColor != board.shotColor;
  std::vector<Option> options;
  for (const Run& r : runs) {
    const float angle = fan[std::size_t((r.first + r.last) / 2)];
    const int width = r.last - r.first + 1;
    // A landing only one or two aims wide is a gamble on the prediction.
    const double narrow = width <= 2 ? 0.7 : 1.0;
    for (bool swap : {false, true}) {
      if (swap && !canSwap) continue;
      double value = kSwallowed;
      if (r.landing.end == BotLanding::End::kCell) {
        const BotValue v = ValueLanding(board, near, r.landing.cell, swap ? board.nextColor : board.shotColor);
        value = v.value > 0 ? v.value * narrow : v.value;
      }
      options.push_back({value, angle, swap, width});
    }
  }
  if (options.empty()) return choice;
  std::stable_sort(options.begin(), options.end(), [](const Option& a, const Option& b) {
    if (a.value != b.value) return a.value > b.value;
    return a.width > b.width;
  });
  std::size_t pick = 0;
  float waver = 0;
  if (skill == BotSkill::kAverage) {
    // Any of the few best that are nearly as good as the best, as a casual eye judges it.
    const double best = options.front().value;
    const double margin = 15 + 0.25 * std::fabs(best);
    std::size_t near3 = 1;
    while (near3 < std::min<std::size_t>(3, options.size()) && options[near3].value >= best - margin) ++near3;
    pick = std::size_t(random.Below(int(near3)));
    // The hand: mostly close, never more than kAimWaver off.
    waver = kAimWaver * float(random.Unit() + random.Unit() - 1);
  }
  const Option& o = options[pick];
  choice.found = true;
  choice.angle = std::clamp(o.angle + waver, -kBotMaxAim, kBotMaxAim);
  choice.swap = o.swap;
  choice.value = o.value;
  return choice;
}

}  // namespace hp
