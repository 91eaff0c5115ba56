// One shot's resolution on a full board of about 400 bubbles (the match, the paced pops and
// the sweep's frames), and one frame of play on that board at rest.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "headless_game.h"
#include "level/creator_ball.h"
#include "level/grid.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"

namespace {

// 36 rows of 11 in three colours, with a red block of 24 near the bottom that a red shot
// completes to 25, and three rows of blue below it that then hang from nothing.
std::filesystem::path WriteBoard() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hexpop-match-bench";
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / "1.txt");
  out << "MODE 0\nSIZE 11/70\nLIMIT 0/40\nCOLOR LIMIT 4\nSTARS 100/200/300\n";
  for (int r = 0; r < 36; ++r) {
    for (int c = 0; c < 11; ++c) {
      int v = 1 + (r / 2 + c / 3) % 4;
      if (v == 3) v = 2;  // red only in the block below
      if (r >= 30 && r < 33 && c < 8) v = 3;
      if (r >= 33) v = (c >= 1 && c < 8) ? 1 : 0;
      out << v << (c < 10 ? " " : "\n");
    }
  }
  return dir;
}

std::unique_ptr<hp::HeadlessGame> OpenBoard(const std::filesystem::path& levels) {
  hp::HeadlessOptions o;
  o.level = 1;
  o.levels = levels;
  o.captureLog = true;
  std::string error;
  auto game = hp::HeadlessGame::Start(std::move(o), &error);
  if (!game || !game->CloseGoalPanel()) return nullptr;
  game->RunUntil([] { return hp::GamePlay::GameStatus() == hp::GameState::Playing; }, 5);
  game->RunSeconds(2);  // the opening scroll is over
  return game;
}

hp::ball* SettleRedShot(hp::HeadlessGame& game) {
  hp::creatorBall& builder = *hp::creatorBall::Instance;
  // Below the block's first column, which the blue rows leave free.
  hp::GameObject* cell = builder.GetSquare(33, 0);
  hp::GameObject* shot = builder.createBall(cell->position(), hp::BallColor::red, false, 33);
  cell->GetComponent<hp::Grid>()->SetBusy(shot->self());
  game.RunFrames(1);
  return shot->GetComponent<hp::ball>();
}

void BM_ShotResolution(benchmark::State& state) {
  const std::filesystem::path levels = WriteBoard();
  int frames = 0, bubbles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = OpenBoard(levels);
    if (!game) {
      state.SkipWithError("the board did not open");
      return;
    }
    bubbles = game->engine().Find("-Ball")->childCount();
    hp::ball* shot = SettleRedShot(*game);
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
  auto game = OpenBoard(WriteBoard());
  if (!game) {
    state.SkipWithError("the board did not open");
    return;
  }
  state.counters["bubbles"] = game->engine().Find("-Ball")->childCount();
  for (auto _ : state) game->RunFrames(1);
}
BENCHMARK(BM_FrameOfPlayOnAFullBoard)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
