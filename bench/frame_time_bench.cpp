// Frame times of the tallest shipped level: a headless frame at rest and during a pop and fall
// (median and p99 of CPU time per frame, the latter also drawn into SDL's software renderer),
// a still screen's frames with drawing, a drawn frame of a shot in flight over a full board,
// the least a frame composed of cached layers would cost there, and a whole scripted game of
// level 20 (game seconds per second of CPU).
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
#include "platform/camera.h"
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

// Every frame of a shot's flight, off the wall, under the full board of the pop and fall, drawn
// into the software renderer: the HUD, the field and the supply stand while the shot moves.
void BM_ShotInFlightFrameDrawn(benchmark::State& state) {
  const std::filesystem::path levels = hp::bench::WritePopBoard("hexpop-frame-time-bench");
  std::vector<double> frames;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = OpenLevel(1, true, nullptr, levels);
    hp::GameObject* box = game ? hp::mainscript::Instance->boxCatapult.get() : nullptr;
    hp::GameObject* held = box ? box->GetComponent<hp::Grid>()->Busy() : nullptr;
    if (!held) return state.SkipWithError("no shot to fire");
    hp::Ref<hp::GameObject> shot = held->self();
    const hp::Vec2 at = game->engine().mainCamera()->WorldToScreenPoint({3.9f, -1.0f, 0});
    game->input().Press(at);
    game->input().Release(at);
    game->RunFrames(2);
    state.ResumeTiming();
    for (int i = 0; i < 600 && shot && shot->GetComponent<hp::ball>()->newBall; ++i) {
      const double t0 = ThreadCpuSeconds();
      game->RunFrames(1);
      frames.push_back(ThreadCpuSeconds() - t0);
    }
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = double(frames.size()) / double(state.iterations());
  ReportPercentiles(state, frames);
}
BENCHMARK(BM_ShotInFlightFrameDrawn)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor of the other way to draw only what moves: the still layers composed into a texture
// of the screen's size, copied whole into the software renderer's 540 × 960 picture each frame
// before what moves is drawn over it.
void BM_ScreenTextureCopy(benchmark::State& state) {
  hp::SdlLibrary library;
  hp::SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32));
  hp::SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(surface.get()));
  hp::SdlPtr<SDL_Texture> layer(
      SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 540, 960));
  if (!layer) return state.SkipWithError("no target texture");
  SDL_SetTextureBlendMode(layer.get(), SDL_BLENDMODE_NONE);
  std::vector<double> frames;
  for (auto _ : state) {
    const double t0 = ThreadCpuSeconds();
    SDL_RenderCopy(renderer.get(), layer.get(), nullptr, nullptr);
    SDL_RenderFlush(renderer.get());
    frames.push_back(ThreadCpuSeconds() - t0);
  }
  ReportPercentiles(state, frames);
}
BENCHMARK(BM_ScreenTextureCopy)->Unit(benchmark::kMicrosecond)->Iterations(600);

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
