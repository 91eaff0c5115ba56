// The level map with every shipped level, drawn by SDL's software renderer as a window without
// a graphics driver draws it, on a 540 × 960 and a 1080 × 2340 screen:
// - opening it from the play scene, until the frame after the load, whose Start pass puts the
//   numbers on the markers and the camera at its size: the first time (none of its pictures
//   made yet) and again (ms of CPU per opening);
// - a frame while a finger drags it, and one with nothing changing (median and p99 of CPU time
//   per frame, and the share of frames that drew).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game_setup.h"
#include "headless_game.h"
#include "platform/camera.h"
#include "software_target.h"

namespace {

using hp::bench::ReportPercentiles;
using hp::bench::SoftwareTarget;
using hp::bench::ThreadCpuSeconds;

std::unique_ptr<hp::HeadlessGame> Start(const std::string& scene, int w, int h, SoftwareTarget** target) {
  auto t = std::make_unique<SoftwareTarget>(hp::FindAssetsDir({}), w, h);
  *target = t.get();
  hp::HeadlessOptions o;
  o.scene = scene;
  o.captureLog = true;
  o.screenSize = {float(w), float(h)};
  o.renderer = std::move(t);
  std::string error;
  auto game = hp::HeadlessGame::Start(std::move(o), &error);
  if (game) game->RunFrames(2);
  return game;
}

void BM_OpenMap(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  std::vector<double> first, again;
  for (auto _ : state) {
    state.PauseTiming();
    SoftwareTarget* target = nullptr;
    auto game = Start("game", w, h, &target);
    if (!game) return state.SkipWithError("the play scene did not open");
    hp::Engine& e = game->engine();
    state.ResumeTiming();
    for (std::vector<double>* times : {&first, &again}) {
      const int drawn = target->drawn;
      const double t0 = ThreadCpuSeconds();
      e.LoadScene("map");
      game->RunFrames(2);
      times->push_back(ThreadCpuSeconds() - t0);
      if (e.ActiveSceneName() != "map" || target->drawn != drawn + 2) return state.SkipWithError("the map was not drawn");
    }
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2] * 1e3;
  };
  state.counters["first_ms"] = median(first);
  state.counters["again_ms"] = median(again);
}
BENCHMARK(BM_OpenMap)->Args({540, 960})->Args({1080, 2340})->Unit(benchmark::kMillisecond)->Iterations(15);

// A finger drags the map 8 pixels a frame, turning back at either end.
void BM_MapDragFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  SoftwareTarget* target = nullptr;
  auto game = Start("map", w, h, &target);
  if (!game) return state.SkipWithError("the map did not open");
  hp::Engine& e = game->engine();
  hp::Vec2 at{float(w) * 0.8f, float(h) * 0.5f};
  game->input().Press(at);
  game->RunFrames(1);
  float step = 8;
  // Past the travel that tells a drag from a tap.
  for (int i = 0; i < 4; ++i) {
    at.y += step;
    game->input().Move(at);
    game->RunFrames(1);
  }
  float lastY = e.mainCamera()->gameObject().position().y;
  const int drawn = target->drawn;
  std::vector<double> frames;
  for (auto _ : state) {
    at.y += step;
    game->input().Move(at);
    const double t0 = ThreadCpuSeconds();
    game->RunFrames(1);
    frames.push_back(ThreadCpuSeconds() - t0);
    const float y = e.mainCamera()->gameObject().position().y;
    if (y == lastY) step = -step;  // an end of the map
    lastY = y;
  }
  state.counters["drawn_share"] = double(target->drawn - drawn) / double(frames.size());
  ReportPercentiles(state, frames);
}
BENCHMARK(BM_MapDragFrame)->Args({540, 960})->Args({1080, 2340})->Unit(benchmark::kMicrosecond)->Iterations(1200);

void BM_MapStillFrame(benchmark::State& state) {
  SoftwareTarget* target = nullptr;
  auto game = Start("map", 1080, 2340, &target);
  if (!game) return state.SkipWithError("the map did not open");
  game->RunFrames(2);
  const int drawn = target->drawn;
  std::vector<double> frames;
  for (auto _ : state) {
    const double t0 = ThreadCpuSeconds();
    game->RunFrames(1);
    frames.push_back(ThreadCpuSeconds() - t0);
  }
  state.counters["drawn_share"] = double(target->drawn - drawn) / double(frames.size());
  ReportPercentiles(state, frames);
}
BENCHMARK(BM_MapStillFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
