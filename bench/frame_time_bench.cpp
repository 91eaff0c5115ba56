// Frame times of the tallest shipped level: a headless frame at rest and during a pop and fall
// (median and p99 of CPU time per frame, the latter also drawn into SDL's software renderer),
// a still screen's frames with drawing, and a whole scripted game of level 20 (game seconds per
// second of CPU).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game_setup.h"
#include "headless_game.h"
#include "open_level.h"
#include "pop_board.h"
#include "software_target.h"
#include "play/creator_ball.h"
#include "play/grid.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/sdl_draw.h"
#include "platform/sdl_library.h"

namespace {

using hp::bench::ReportPercentiles;
using hp::bench::SoftwareTarget;
using hp::bench::ThreadCpuSeconds;

// Level 20 (36 rows), its goal panel closed and its opening scroll over.
std::unique_ptr<hp::HeadlessGame> OpenLevel(int level, bool drawn, SoftwareTarget** target = nullptr,
                                            const std::filesystem::path& levels = {}) {
  std::unique_ptr<SoftwareTarget> t;
  if (drawn) {
    t = std::make_unique<SoftwareTarget>(hp::FindAssetsDir({}));
    if (target) *target = t.get();
  }
  auto game = hp::bench::OpenPlaying(level, levels, std::move(t));
  if (!game) return nullptr;
  game->RunUntil([] { return hp::GamePlay::GameStatus() == hp::GameState::Playing; }, 5);
  game->RunSeconds(3);
  return game;
}

void BM_Level20FrameAtRest(benchmark::State& state) {
  auto game = OpenLevel(20, false);
  if (!game) return state.SkipWithError("level 20 did not open");
  std::vector<double> frames;
  for (auto _ : state) {
    const double t0 = ThreadCpuSeconds();
    game->RunFrames(1);
    frames.push_back(ThreadCpuSeconds() - t0);
  }
  state.counters["bubbles"] = game->engine().Find("-Ball")->childCount();
  ReportPercentiles(state, frames);
}
BENCHMARK(BM_Level20FrameAtRest)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// With drawing: after the first frame nothing changes, so nothing is drawn.
void BM_Level20StillFrameDrawn(benchmark::State& state) {
  SoftwareTarget* target = nullptr;
  auto game = OpenLevel(20, true, &target);
  if (!game) return state.SkipWithError("level 20 did not open");
  game->RunFrames(1);
  target->drawn = 0;
  std::vector<double> frames;
  for (auto _ : state) {
    const double t0 = ThreadCpuSeconds();
    game->RunFrames(1);
    frames.push_back(ThreadCpuSeconds() - t0);
  }
  state.counters["drawn"] = target->drawn;
  ReportPercentiles(state, frames);
}
BENCHMARK(BM_Level20StillFrameDrawn)->Unit(benchmark::kMicrosecond)->Iterations(600);

// Every frame from the shot settling to the sweep closing: 25 pops, the fall, the field's move.
void PopAndFall(benchmark::State& state, bool drawn) {
  const std::filesystem::path levels = hp::bench::WritePopBoard("hexpop-frame-time-bench");
  std::vector<double> frames;
  for (auto _ : state) {
    state.PauseTiming();
    SoftwareTarget* target = nullptr;
    auto game = OpenLevel(1, drawn, &target, levels);
    if (!game) return state.SkipWithError("the board did not open");
    hp::ball* shot = hp::bench::SettleRedShot();
    game->RunFrames(1);
    hp::mainscript& m = *hp::mainscript::Instance;
    state.ResumeTiming();
    shot->checkNearestColor();
    m.StartRoutine(m.destroyAloneBall());
    bool examining = false;
    for (int i = 0; i < 2000; ++i) {
      const double t0 = ThreadCpuSeconds();
      game->RunFrames(1);
      frames.push_back(ThreadCpuSeconds() - t0);
      examining |= m.destringAloneBall;
      if (examining && !m.destringAloneBall) break;
    }
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = double(frames.size()) / double(state.iterations());
  ReportPercentiles(state, frames);
}

void BM_PopAndFallFrame(benchmark::State& state) { PopAndFall(state, false); }
BENCHMARK(BM_PopAndFallFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PopAndFallFrameDrawn(benchmark::State& state) { PopAndFall(state, true); }
BENCHMARK(BM_PopAndFallFrameDrawn)->Unit(benchmark::kMillisecond)->Iterations(3);

// The forty-shot script on level 20 to its end, as `simulate` plays it.
void BM_Level20ScriptedGame(benchmark::State& state) {
  std::ifstream in(std::filesystem::path(HEXPOP_BENCH_DIR) / "scripts" / "forty-shots.txt");
  std::stringstream text;
  text << in.rdbuf();
  const hp::ScriptParse script = hp::ParseShotScript(text.str(), "forty-shots.txt");
  if (!script.error.empty()) return state.SkipWithError(script.error.c_str());
  double gameSeconds = 0, cpuSeconds = 0;
  for (auto _ : state) {
    const double t0 = ThreadCpuSeconds();
    hp::HeadlessOptions o;
    o.level = 20;
    o.seed = 7;
    o.captureLog = true;
    std::string error;
    auto game = hp::HeadlessGame::Start(std::move(o), &error);
    if (!game || !game->CloseGoalPanel()) return state.SkipWithError("level 20 did not open");
    for (const hp::ScriptAction& a : script.actions)
      if (game->Perform(a)) break;  // the game is over
    gameSeconds += game->engine().time();
    game.reset();
    cpuSeconds += ThreadCpuSeconds() - t0;
  }
  state.counters["game_s_per_cpu_s"] = gameSeconds / cpuSeconds;
}
BENCHMARK(BM_Level20ScriptedGame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
