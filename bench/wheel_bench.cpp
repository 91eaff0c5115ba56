// One frame of a Rounded level whose wheel holds 67 bubbles (and the 781 cells it carries),
// at rest and while it turns: a turn moves every cell and bubble each frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "headless_game.h"
#include "open_level.h"
#include "play/game_play.h"
#include "play/lock_level_rounded.h"

namespace {

// The hub in map row 4, column 5, in a field of four colours four rings deep.
std::filesystem::path WriteWheel() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hexpop-wheel-bench";
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / "1.txt");
  out << "MODE 1\nSIZE 11/70\nLIMIT 0/40\nCOLOR LIMIT 4\nSTARS 100/200/300\n";
  const char* rows[] = {"0 0 0 1 1 2 2 3 0 0 0", "0 0 1 1 2 2 3 3 4 0 0", "0 1 1 2 2 3 3 4 4 0 0",
                        "0 1 2 2 3 4 4 1 1 1 0", "1 1 2 2 7 3 3 4 4 0 0", "0 1 2 2 3 4 4 1 1 1 0",
                        "0 1 1 2 2 3 3 4 4 0 0", "0 0 1 1 2 2 3 3 4 0 0", "0 0 0 1 1 2 2 3 0 0 0"};
  for (const char* r : rows) out << r << "\n";
  for (int r = 9; r < 70; ++r) out << "0 0 0 0 0 0 0 0 0 0 0\n";
  return dir;
}

std::unique_ptr<hp::HeadlessGame> OpenWheel() {
  auto game = hp::bench::OpenPlaying(1, WriteWheel());
  if (!game) return nullptr;
  game->RunSeconds(1);
  return game;
}

void BM_WheelFrame(benchmark::State& state) {
  const bool turning = state.range(0) != 0;
  auto game = OpenWheel();
  hp::LockLevelRounded* wheel = hp::LockLevelRounded::Instance.get();
  if (!game || !wheel) {
    state.SkipWithError("the wheel did not open");
    return;
  }
  state.counters["bubbles"] = game->engine().Find("-Ball")->childCount();
  int frames = 0;
  for (auto _ : state) {
    // A fresh half turn every 120 frames keeps the wheel moving for the whole run.
    if (turning && frames++ % 120 == 0) wheel->Rotate({}, wheel->gameObject().position() + hp::Vec3{0, 1, 0});
    game->RunFrames(1);
  }
}
BENCHMARK(BM_WheelFrame)->Arg(0)->Arg(1)->ArgName("turning")->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
