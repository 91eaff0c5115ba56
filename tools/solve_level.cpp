// Finds a shot script that wins a level, for level makers: at each move it tries a fan of
// aim points, replays the script so far with each from the start (the game is deterministic
// for one seed), keeps the one that gets furthest, and stops at a win.
//   solve_level --level N [--levels DIR] [--seed S] [--fine] [--tries K]
// --fine tries twice as many aims a move, for a level the plain fan loses; --tries K searches
// again, up to K times in all, each time taking one of the best few aims at random.
// prints the script on stdout; the search's progress goes to stderr.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "headless_game.h"
#include "level/level_data.h"
#include "play/game_play.h"
#include "play/main_script.h"

namespace {

struct Outcome {
  bool won = false;
  bool lost = false;
  int targets = 0;
  int score = 0;
  int bubbles = 0;
};

struct Aim {
  float x, y;
};

// Straight shots across the field and bank shots off both walls.
std::vector<Aim> Candidates(bool fine) {
  const float step = fine ? 0.5f : 1.0f;
  std::vector<Aim> out;
  for (float x = -3.5f; x <= 3.51f; x += 0.5f * step) out.push_back({x, 3.0f});
  for (float y = -1.0f; y <= 2.01f; y += 0.75f * step) {
    out.push_back({-3.9f, y});
    out.push_back({3.9f, y});
  }
  return out;
}

Outcome Play(int level, const std::string& levels, std::uint64_t seed, const std::vector<Aim>& script) {
  hp::HeadlessOptions o;
  o.level = level;
  o.seed = seed;
  o.levels = levels;
  o.captureLog = true;
  std::string error;
  auto game = hp::HeadlessGame::Start(std::move(o), &error);
  if (!game) {
    std::fprintf(stderr, "solve_level: %s\n", error.c_str());
    std::exit(2);
  }
  game->CloseGoalPanel();
  for (const Aim& a : script) {
    hp::ScriptAction shot;
    shot.kind = hp::ScriptAction::Kind::kShoot;
    shot.x = a.x;
    shot.y = a.y;
    if (game->Perform(shot)) break;  // the level ended before this shot
  }
  game->RunToStableEnd();
  Outcome r;
  const hp::GameState s = hp::GamePlay::GameStatus();
  r.won = s == hp::GameState::Win;
  r.lost = s == hp::GameState::GameOver;
  if (hp::mainscript* m = hp::mainscript::Instance.get()) r.targets = m->TargetCounter;
  r.score = hp::mainscript::score;
  r.bubbles = game->engine().Find("-Ball") ? game->engine().Find("-Ball")->childCount() : 0;
  return r;
}

bool Better(const Outcome& a, const Outcome& b) {
  if (a.won != b.won) return a.won;
  if (a.lost != b.lost) return !a.lost;
  if (a.targets != b.targets) return a.targets > b.targets;
  if (a.bubbles != b.bubbles) return a.bubbles < b.bubbles;
  return a.score > b.score;
}

// One greedy search: the first try takes the best aim of every move; a later one takes one of
// the best three at random (seeded by the try), to find a way round a dead end.
bool Search(int level, const std::string& levels, std::uint64_t seed, bool fine, int attempt, std::vector<Aim>& script) {
  std::mt19937 pick(static_cast<unsigned>(attempt));
  for (int move = 0; move < 200; ++move) {
    std::vector<std::pair<Outcome, Aim>> tried;
    for (const Aim& a : Candidates(fine)) {
      std::vector<Aim> trial = script;
      trial.push_back(a);
      tried.push_back({Play(level, levels, seed, trial), a});
      if (tried.back().first.won) break;
    }
    std::stable_sort(tried.begin(), tried.end(), [](const auto& a, const auto& b) { return Better(a.first, b.first); });
    std::size_t choice = 0;
    if (attempt > 0 && !tried.front().first.won) {
      std::size_t open = 0;  // the best three that do not lose at once
      while (open < std::min<std::size_t>(3, tried.size()) && !tried[open].first.lost) ++open;
      if (open > 1) choice = std::uniform_int_distribution<std::size_t>(0, open - 1)(pick);
    }
    const auto& [best, aim] = tried[choice];
    script.push_back(aim);
    std::fprintf(stderr, "try %d, move %d: shoot %.2f %.2f -> targets %d, bubbles %d, score %d%s\n", attempt + 1,
                 move + 1, aim.x, aim.y, best.targets, best.bubbles, best.score,
                 best.won ? ", won" : best.lost ? ", lost" : "");
    if (best.won || best.lost) return best.won;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int level = 0;
  std::string levels;
  std::uint64_t seed = 1;
  bool fine = false;
  int tries = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string k = argv[i];
    if (k == "--fine") {
      fine = true;
      continue;
    }
    if (i + 1 >= argc) break;
    const std::string v = argv[++i];
    if (k == "--level") level = std::atoi(v.c_str());
    if (k == "--levels") levels = v;
    if (k == "--seed") seed = std::strtoull(v.c_str(), nullptr, 10);
    if (k == "--tries") tries = std::max(1, std::atoi(v.c_str()));
  }
  if (level < 1) {
    std::fprintf(stderr, "usage: solve_level --level N [--levels DIR] [--seed S] [--fine] [--tries K]\n");
    return 2;
  }
  // The winning script, or the last try's for a look at where it went wrong.
  std::vector<Aim> script;
  bool won = false;
  for (int t = 0; t < tries && !won; ++t) {
    script.clear();
    won = Search(level, levels, seed, fine, t, script);
  }
  for (const Aim& a : script) std::printf("shoot %.2f %.2f\n", a.x, a.y);
  return won ? 0 : 1;
}
