// The strong player plays level 20 to its end, every prediction included; the counter is
// the game's clock over the wall clock (how many times faster than real time).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bot_player.h"
#include "headless_game.h"
#include "open_level.h"

namespace {

void BM_StrongPlaysLevel20(benchmark::State& state) {
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    auto game = hp::bench::OpenLevel(20, &error);
    if (!game) {
      state.SkipWithError(error.c_str());
      return;
    }
    const hp::BotResult run = hp::PlayLevel(*game, 20, 1, hp::BotSkill::kStrong);
    benchmark::DoNotOptimize(run.score);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += run.gameSeconds;
  }
  state.counters["x_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}
BENCHMARK(BM_StrongPlaysLevel20)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
