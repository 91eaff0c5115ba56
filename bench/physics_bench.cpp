// A busy board: 400 static circles and 30 shots bouncing between them.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine.h"
#include "platform/physics.h"

namespace {

// A 20 x 20 lattice of static circles whose gaps are too narrow for the shots, which stay
// in their cells and keep bouncing, now and then hitting a wall of their cell.
std::unique_ptr<hp::Engine> MakeBoard() {
  auto engine = std::make_unique<hp::Engine>();
  engine->physics().SetGravity({0, 0});
  for (int i = 0; i < 400; ++i) {
    auto g = engine->CreateObject("peg");
    g->SetPosition({float(i % 20), float(i / 20), 0});
    auto& c = g->AddComponent<hp::CircleCollider2D>();
    c.radius = 0.25f;
    c.material = {0.0f, 1.0f};
  }
  for (int i = 0; i < 30; ++i) {
    const int cell = (i * 37) % 361;
    auto g = engine->CreateObject("shot");
    g->SetPosition({float(cell % 19) + 0.5f, float(cell / 19) + 0.5f, 0});
    auto& c = g->AddComponent<hp::CircleCollider2D>();
    c.radius = 0.3f;
    c.material = {0.0f, 1.0f};
    g->AddComponent<hp::Rigidbody2D>().SetVelocity({0.5f + 0.25f * float(i % 7), 1.0f - 0.5f * float(i % 5)});
  }
  engine->physics().Step(0.02f);
  return engine;
}

void BM_PhysicsStep(benchmark::State& state) {
  auto engine = MakeBoard();
  for (auto _ : state) engine->physics().Step(0.02f);
  state.counters["bodies"] = double(engine->physics().BodyCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_OverlapCircle1000(benchmark::State& state) {
  auto engine = MakeBoard();
  std::size_t found = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const hp::Vec2 at{float(i % 40) * 0.5f, float((i * 7) % 40) * 0.5f};
      found += engine->physics().OverlapCircleAll(at, 0.5f).size();
    }
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_OverlapCircle1000)->Unit(benchmark::kMicrosecond);

}  // namespace
