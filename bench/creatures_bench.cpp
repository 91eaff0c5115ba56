// The creatures at work: a shower of 40 bubbles landing in the pots, and a combo step that
// brings a bug in and a break that sends two away, with the places nearly full.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "creatures/bug.h"
#include "headless_game.h"
#include "open_level.h"
#include "play/creator_ball.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/physics.h"

namespace {

std::filesystem::path WriteLevel() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hexpop-creatures-bench";
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / "1.txt");
  out << "MODE 0\nSIZE 11/70\nLIMIT 0/40\nCOLOR LIMIT 4\nSTARS 100/200/300\n";
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 11; ++c) out << 1 + (r + c) % 4 << (c < 10 ? " " : "\n");
  return dir;
}

std::unique_ptr<hp::HeadlessGame> Open(const std::filesystem::path& levels) {
  auto game = hp::bench::OpenPlaying(1, levels);
  if (!game) return nullptr;
  game->RunSeconds(3);  // scrolled in, the level's two bugs seated
  return game;
}

void BM_ShowerIntoThePots(benchmark::State& state) {
  auto game = Open(WriteLevel());
  if (!game) {
    state.SkipWithError("the level did not open");
    return;
  }
  hp::creatorBall& builder = *hp::creatorBall::Instance;
  int frames = 0, points = 0;
  for (auto _ : state) {
    const int before = hp::mainscript::score;
    for (int i = 0; i < 40; ++i) {
      hp::GameObject* b = builder.createBall({-3.6f + 0.18f * float(i), -4.0f + 0.05f * float(i % 7), 0});
      b->GetComponent<hp::ball>()->StartFall();
    }
    frames = 0;
    // Until every bubble has paid or dropped past the pots.
    while (frames < 600 && !game->engine().FindAllWithTag("Ball").empty()) {
      game->RunFrames(1);
      ++frames;
    }
    points = hp::mainscript::score - before;
  }
  state.counters["frames"] = frames;
  state.counters["points"] = points;  // 100 or 200 a bubble: all 40 caught
}
BENCHMARK(BM_ShowerIntoThePots)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_ComboStepAndBreak(benchmark::State& state) {
  auto game = Open(WriteLevel());
  if (!game) {
    state.SkipWithError("the level did not open");
    return;
  }
  hp::mainscript& m = *hp::mainscript::Instance;
  for (int n = 1; n <= 3; ++n) m.SetComboCount(n);  // five seated
  for (auto _ : state) {
    m.SetComboCount(4);  // the sixth comes in
    m.SetComboCount(0);  // two leave
    m.SetComboCount(1);
    game->RunFrames(1);
    state.PauseTiming();
    game->RunSeconds(2);  // the leavers are gone, the newcomers seated
    state.ResumeTiming();
  }
  state.counters["seated"] = double(hp::SeatedBugs(game->engine()).size());
}
BENCHMARK(BM_ComboStepAndBreak)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(3);

}  // namespace
