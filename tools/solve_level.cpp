// Finds a shot script that wins a level, for level makers: at each move it tries a fan of
// aim points, replays the script so far with each from the start (the game is deterministic
// for one seed), keeps the one that gets furthest, and stops at a win.
//   solve_level --level N [--levels DIR] [--seed S] [--moves-left-goal K]
// prints the script on stdout; the search's progress goes to stderr.
#include <cstdio>
#include <cstdlib>
#include <string>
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
std::vector<Aim> Candidates() {
  std::vector<Aim> out;
  for (float x = -3.5f; x <= 3.51f; x += 0.5f) out.push_back({x, 3.0f});
  for (float y = -1.0f; y <= 2.01f; y += 0.75f) {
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

}  // namespace

int main(int argc, char** argv) {
  int level = 0;
  std::string levels;
  std::uint64_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--level") level = std::atoi(v.c_str());
    if (k == "--levels") levels = v;
    if (k == "--seed") seed = std::strtoull(v.c_str(), nullptr, 10);
  }
  if (level < 1) {
    std::fprintf(stderr, "usage: solve_level --level N [--levels DIR] [--seed S]\n");
    return 2;
  }
  std::vector<Aim> script;
  for (int move = 0; move < 200; ++move) {
    Outcome best;
    Aim bestAim{0, 3};
    bool any = false;
    for (const Aim& a : Candidates()) {
      std::vector<Aim> trial = script;
      trial.push_back(a);
      const Outcome r = Play(level, levels, seed, trial);
      if (!any || Better(r, best)) {
        best = r;
        bestAim = a;
        any = true;
      }
      if (r.won) break;
    }
    script.push_back(bestAim);
    std::fprintf(stderr, "move %d: shoot %.2f %.2f -> targets %d, bubbles %d, score %d%s\n", move + 1, bestAim.x,
                 bestAim.y, best.targets, best.bubbles, best.score, best.won ? ", won" : best.lost ? ", lost" : "");
    if (best.won || best.lost) {
      for (const Aim& a : script) std::printf("shoot %.2f %.2f\n", a.x, a.y);
      return best.won ? 0 : 1;
    }
  }
  return 1;
}
