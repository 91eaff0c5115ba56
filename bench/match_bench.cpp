// One shot's resolution on a full board of about 400 bubbles (the match, the paced pops and
// the sweep's frames), and one frame of play on that board at rest.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "headless_game.h"
#include "open_level.h"
#include "pop_board.h"
#include "play/creator_ball.h"
#include "play/grid.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"

namespace {

std::unique_ptr<hp::HeadlessGame> OpenBoard(const std::filesystem::path& levels) {
  auto game = hp::bench::OpenPlaying(1, levels);
  if (!game) return nullptr;
  game->RunUntil([] { return hp::GamePlay::GameStatus() == hp::GameState::Playing; }, 5);
  game->RunSeconds(2);  // the opening scroll is over
  return game;
}

void BM_ShotResolution(benchmark::State& state) {
  const std::filesystem::path levels = hp::bench::WritePopBoard("hexpop-match-bench");
  int frames = 0, bubbles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = OpenBoard(levels);
    if (!game) {
      state.SkipWithError("the board did not open");
      return;
    }
    bubbles = game->engine().Find("-Ball")->childCount();
    hp::ball* shot = hp::bench::SettleRedShot();
    game->RunFrames(1);  // its colliders reach the physics world
    hp::mainscript& m = *hp::mainscript::Instance;
    state.ResumeTiming();
    shot->checkNearestColor();
    m.StartRoutine(m.destroyAloneBall());
    bool examining = false;
    frames = 0;
    // Until the sweep has examined every bubble and closed.
    while (frames < 2000) {
      game->RunFrames(1);
      ++frames;
      examining |= m.destringAloneBall;
      if (examining && !m.destringAloneBall) break;
    }
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["bubbles"] = bubbles;
}
BENCHMARK(BM_ShotResolution)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void BM_FrameOfPlayOnAFullBoard(benchmark::State& state) {
  auto game = OpenBoard(hp::bench::WritePopBoard("hexpop-match-bench"));
  if (!game) {
    state.SkipWithError("the board did not open");
    return;
  }
  state.counters["bubbles"] = game->engine().Find("-Ball")->childCount();
  for (auto _ : state) game->RunFrames(1);
}
BENCHMARK(BM_FrameOfPlayOnAFullBoard)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
