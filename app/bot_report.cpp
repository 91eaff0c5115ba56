/*
 * Turns finished runs into JSON lines and back, and condenses many runs into counts, percentiles
 * and star thresholds. The writer and the parser are a pair: keys are found by their exact
 * spelling, with the colon and one space after the quote, so a change of format has to be made in
 * both. The summary and the star thresholds rest on Percentile, which picks a value that occurred
 * and never one in between.
 */
#include "bot_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hp {

namespace {

// The text after "key": in a line we wrote ourselves.
std::optional<std::string> Raw(const std::string& line, const std::string& key) {
  const std::string k = "\"" + key + "\": ";
  const std::size_t at = line.find(k);
  if (at == std::string::npos) return std::nullopt;
  // The rest of the line comes along, so the caller has to find the end: atoi stops at the comma,
  // and strings are cut at their closing quote.
  return line.substr(at + k.size());
}

}  // namespace

std::string RunJson(const BotResult& r) {
  std::string shots;
  int swaps = 0;
  for (const BotShot& s : r.shots) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s[%.2f, %.2f]", shots.empty() ? "" : ", ", double(s.aim.x), double(s.aim.y));
    shots += buf;
    swaps += s.swapped;
  }
  char head[256];
  std::snprintf(head, sizeof head,
                "{\"level\": %d, \"seed\": %llu, \"skill\": \"%s\", \"result\": \"%s\", \"movesUsed\": %d, "
                "\"score\": %d, \"stars\": %d, \"swaps\": %d, \"shots\": [",
                r.level, static_cast<unsigned long long>(r.seed), BotSkillName(r.skill), r.result.c_str(), r.movesUsed,
                r.score, r.stars, swaps);
  return head + shots + "]}";
}

// Needs seven keys and fails if one is absent. Swaps and shots are not read back, so `shots` stays
// empty in the result.
std::optional<BotResult> ParseRunJson(const std::string& line) {
  BotResult r;
  const auto level = Raw(line, "level"), seed = Raw(line, "seed"), skill = Raw(line, "skill"),
             result = Raw(line, "result"), moves = Raw(line, "movesUsed"), score = Raw(line, "score"),
             stars = Raw(line, "stars");
  if (!level || !seed || !skill || !result || !moves || !score || !stars) return std::nullopt;
  r.level = std::atoi(level->c_str());
  r.seed = std::strtoull(seed->c_str(), nullptr, 10);
  r.skill = skill->rfind("\"average\"", 0) == 0 ? BotSkill::kAverage : BotSkill::kStrong;
  // The search starts at 1 to pass the opening quote: for "Win" the closing one is at 4, and three
  // characters are taken.
  const std::size_t close = result->find('"', 1);
  r.result = close == std::string::npos ? "" : result->substr(1, close - 1);
  r.movesUsed = std::atoi(moves->c_str());
  r.score = std::atoi(score->c_str());
  r.stars = std::atoi(stars->c_str());
  return r;
}

int Percentile(std::vector<int> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Of five values, a share of 0.5 gives ceil(2.5) = 3, the third smallest at index 2; 0.9 gives
  // the fifth.
  const std::size_t rank = std::size_t(std::ceil(share * double(values.size())));
  return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

BotSummary Summarise(const std::vector<BotResult>& runs) {
  BotSummary s;
  std::vector<int> moves, scores;
  for (const BotResult& r : runs) {
    ++s.runs;
    s.wins += r.won();
    moves.push_back(r.movesUsed);
    scores.push_back(r.score);
  }
  // Lost and stuck runs count in these figures too, unlike in SuggestStars.
  s.movesMedian = Percentile(moves, 0.5);
  s.moves90 = Percentile(moves, 0.9);
  s.scoreMedian = Percentile(scores, 0.5);
  s.score90 = Percentile(scores, 0.9);
  return s;
}

std::string SummaryJson(int level, BotSkill skill, const BotSummary& s) {
  char buf[320];
  std::snprintf(buf, sizeof buf,
                "{\"summary\": {\"level\": %d, \"skill\": \"%s\", \"runs\": %d, \"wins\": %d, \"winRate\": %.2f, "
                "\"movesMedian\": %d, \"moves90\": %d, \"scoreMedian\": %d, \"score90\": %d}}",
                level, BotSkillName(skill), s.runs, s.wins, s.winRate(), s.movesMedian, s.moves90, s.scoreMedian,
                s.score90);
  return buf;
}

BotStars SuggestStars(const std::vector<BotResult>& strong, const std::vector<BotResult>& average) {
  // `all` holds the wins of both players and sets the first star; `best` holds the strong player's
  // alone and sets the other two.
  std::vector<int> all, best;
  for (const BotResult& r : strong)
    if (r.won()) {
      all.push_back(r.score);
      best.push_back(r.score);
    }
  for (const BotResult& r : average)
    if (r.won()) all.push_back(r.score);
  BotStars s;
  if (all.empty()) return s;
  auto tens = [](int v) { return v / 10 * 10; };
  s.one = tens(*std::min_element(all.begin(), all.end()));
  // The steps stay at least ten apart: with one star at 500 and a median of 503, two stars need
  // 510. If the strong player never won, Percentile gives 0 and these minimum steps apply.
  s.two = std::max(s.one + 10, tens(Percentile(best, 0.5)));
  s.three = std::max(s.two + 10, tens(Percentile(best, 0.9)));
  return s;
}

}  // namespace hp
