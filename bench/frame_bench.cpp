// One frame of a busy scene: 1,000 objects with 3 components each and 500 routines waiting.
#include <benchmark/benchmark.h>

#include "platform/engine.h"

namespace {

// Times RunFrame on one engine kept for the whole run: Spin and Drift give each object two
// updates, while Idle overrides nothing and hosts the routine on the first 500 objects.
struct Spin : hp::Component {
  float angle = 0;
  void Update() override { angle += engine().deltaTime(); }
};

struct Drift : hp::Component {
  void Update() override {
    hp::GameObject& g = gameObject();
    g.SetLocalPosition(g.localPosition() + hp::Vec3{0.001f, 0, 0});
  }
};

struct Idle : hp::Component {};

// The coroutine keeps ticks by reference across its waits, so the counter must outlive every
// resume.
hp::Routine Waiter(int& ticks, int i) {
  for (;;) {
    // Splits the 500 routines into 250 of each kind of wait.
    if (i % 2 == 0)
      co_await hp::NextFrame{};
    else
      co_await hp::WaitForSeconds{0.5};
    ++ticks;
  }
}

void BM_Frame(benchmark::State& state) {
  hp::Engine engine;
  int ticks = 0;
  for (int i = 0; i < 1000; ++i) {
    auto obj = engine.CreateObject("obj" + std::to_string(i));
    obj->AddComponent<Spin>();
    obj->AddComponent<Drift>();
    auto& idle = obj->AddComponent<Idle>();
    if (i < 500) idle.StartRoutine(Waiter(ticks, i));
  }
  // One untimed frame keeps first-frame work out of the measurement.
  engine.RunFrame();
  for (auto _ : state) engine.RunFrame();
  benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
