// A shot's flight from release to its cell, and frames of a deep wheel level whose field
// hangs over the supply boxes (with the waiting bubbles kinematic, as shipped, or dynamic,
// as they were before).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "headless_game.h"
#include "open_level.h"
#include "play/grid.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/camera.h"
#include "platform/physics.h"

namespace {

std::filesystem::path WriteLevels() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hexpop-shot-bench";
  std::filesystem::create_directories(dir);
  // 1: eight rows in two alternating colours.
  std::ofstream one(dir / "1.txt");
  one << "MODE 0\nSIZE 11/70\nLIMIT 0/40\nCOLOR LIMIT 2\nSTARS 100/200/300\n";
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 11; ++c) one << 1 + (r + c) % 2 << (c < 10 ? " " : "\n");
  // 2: a wheel level 20 map rows deep.
  std::ofstream two(dir / "2.txt");
  two << "MODE 1\nSIZE 11/70\nLIMIT 0/40\nCOLOR LIMIT 3\nSTARS 100/200/300\n";
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 11; ++c) two << (r == 10 && c == 5 ? 7 : 1 + (r + c) % 3) << (c < 10 ? " " : "\n");
  return dir;
}

std::unique_ptr<hp::HeadlessGame> Open(int level) {
  auto game = hp::bench::OpenPlaying(level, WriteLevels());
  if (!game) return nullptr;
  game->RunSeconds(2);
  return game;
}

hp::ball* Catapult() {
  hp::GameObject* box = hp::mainscript::Instance->boxCatapult.get();
  hp::GameObject* b = box ? box->GetComponent<hp::Grid>()->Busy() : nullptr;
  return b ? b->GetComponent<hp::ball>() : nullptr;
}

void BM_ShotFlight(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = Open(1);
    hp::ball* shot = game ? Catapult() : nullptr;
    if (!shot) {
      state.SkipWithError("no shot to fire");
      return;
    }
    const hp::Vec2 screen = game->engine().mainCamera()->WorldToScreenPoint({3.9f, -1.0f, 0});  // off the wall
    game->input().Press(screen);
    game->input().Release(screen);
    game->RunFrames(1);
    hp::Ref<hp::GameObject> ref = shot->gameObject().self();
    state.ResumeTiming();
    frames = 0;
    // Until the physics step that settles it hands it to the controller.
    while (ref && ref->GetComponent<hp::ball>()->newBall && frames < 600) {
      game->RunFrames(1);
      ++frames;
    }
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_ShotFlight)->Unit(benchmark::kMicrosecond)->Iterations(20);

// Two seconds of play; range 1: waiting bubbles kinematic, 0: dynamic, shoved by the field.
void BM_DeepWheelTwoSeconds(benchmark::State& state) {
  const bool kinematic = state.range(0) == 1;
  std::size_t bubbles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = Open(2);
    if (!game) {
      state.SkipWithError("the level did not open");
      return;
    }
    state.ResumeTiming();
    for (int f = 0; f < 120; ++f) {
      if (!kinematic)
        for (hp::ball* b : game->engine().FindObjectsOfType<hp::ball>())
          if (b->gameObject().layer() == 17)
            if (hp::Rigidbody2D* body = b->gameObject().GetComponent<hp::Rigidbody2D>())
              body->SetBodyType(hp::BodyType::kDynamic);
      game->RunFrames(1);
    }
    state.PauseTiming();
    bubbles = game->engine().FindObjectsOfType<hp::ball>().size();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["bubbles"] = double(bubbles);
}
BENCHMARK(BM_DeepWheelTwoSeconds)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
