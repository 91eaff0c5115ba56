// The aim guide and the hit wobble on a full board of about 400 bubbles: one frame of play
// with no press, a press held still (the dots stream) and a finger that moves every frame
// (the cast and the dots re-placed); and one wobble spreading to its 50 bubbles.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "headless_game.h"
#include "open_level.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/camera.h"

namespace {

std::filesystem::path WriteFullBoard() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hexpop-aim-bench";
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / "1.txt");
  out << "MODE 0\nSIZE 11/70\nLIMIT 0/40\nCOLOR LIMIT 5\nSTARS 100/200/300\n";
  for (int r = 0; r < 36; ++r)
    for (int c = 0; c < 11; ++c) out << 1 + (r * 3 + c) % 5 << (c < 10 ? " " : "\n");
  return dir;
}

std::unique_ptr<hp::HeadlessGame> OpenFullBoard() {
  auto game = hp::bench::OpenPlaying(1, WriteFullBoard());
  if (!game) return nullptr;
  game->RunUntil([] { return hp::GamePlay::GameStatus() == hp::GameState::Playing; }, 5);
  game->RunSeconds(3);  // the opening scroll is over
  return game;
}

enum Finger { kUp, kStill, kMoving };

void BM_FrameWithAimGuide(benchmark::State& state) {
  auto game = OpenFullBoard();
  if (!game) {
    state.SkipWithError("the board did not open");
    return;
  }
  const Finger finger = Finger(state.range(0));
  const hp::Camera& cam = *game->engine().mainCamera();
  if (finger != kUp) {
    game->input().Press(cam.WorldToScreenPoint({0.5f, 0, 0}));
    game->RunFrames(1);
  }
  state.counters["bubbles"] = game->engine().Find("-Ball")->childCount();
  int frame = 0;
  for (auto _ : state) {
    // Sweeps between a wall and the field so the cast ends on both.
    if (finger == kMoving) game->input().Move(cam.WorldToScreenPoint({-3 + float(frame++ % 60) * 0.1f, -2, 0}));
    game->RunFrames(1);
  }
}
BENCHMARK(BM_FrameWithAimGuide)->Arg(kUp)->Arg(kStill)->Arg(kMoving)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_WobbleSpread(benchmark::State& state) {
  auto game = OpenFullBoard();
  if (!game) {
    state.SkipWithError("the board did not open");
    return;
  }
  hp::mainscript& m = *hp::mainscript::Instance;
  hp::GameObject* field = game->engine().Find("-Ball");
  hp::GameObject* shot = field->GetChild(field->childCount() / 2);
  hp::ball& b = *shot->GetComponent<hp::ball>();
  for (auto _ : state) {
    b.PlayHitAnim(shot->position());
    state.PauseTiming();
    game->RunSeconds(1);  // every wobble is over before the next
    state.ResumeTiming();
  }
  state.counters["joined"] = double(m.animTable.size());
}
BENCHMARK(BM_WobbleSpread)->Unit(benchmark::kMicrosecond)->Iterations(50)->Repetitions(5);

}  // namespace
