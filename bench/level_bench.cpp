// Opening a level: reading its file, and building the board (781 cells, the bubbles, the
// links) up to the first frame.
#include <benchmark/benchmark.h>

#include <string>

#include "game_setup.h"
#include "open_level.h"
#include "headless_game.h"
#include "level/level_data.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace {

// The file is read once before the loop, so the timings cover parsing and no disk access. A read
// failure skips the benchmark with the reader's own reason.
void BM_ReadShippedLevel(benchmark::State& state) {
  hp::EngineOptions options;
  options.assetsDir = hp::FindAssetsDir({});
  hp::Engine engine(std::move(options));
  const hp::TextRead file = hp::ReadLevelFile(engine, 1);
  if (!file.text) {
    state.SkipWithError(file.error.c_str());
    return;
  }
  // Seeded once outside the loop, while the fields are built anew for each parse, so no parse sees
  // values left by the last one.
  hp::Random random(1);
  for (auto _ : state) {
    hp::LevelFileFields fields;
    benchmark::DoNotOptimize(hp::ProcessGameDataFromString(*file.text, 1, fields, random));
  }
}
BENCHMARK(BM_ReadShippedLevel)->Unit(benchmark::kMicrosecond);

// The game lives inside the loop body without a timing pause, so each iteration also pays for
// tearing the previous board down.
void BM_LevelStart(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    auto game = hp::bench::OpenLevel(1, &error);
    if (!game) {
      state.SkipWithError(error.c_str());
      return;
    }
    game->RunFrames(1);
    benchmark::DoNotOptimize(game->engine().ObjectCount());
  }
}
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
