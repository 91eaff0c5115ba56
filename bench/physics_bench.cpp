// A busy board: 400 static circles and 30 shots bouncing between them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace {

struct Board {
  std::unique_ptr<hp::Engine> engine = std::make_unique<hp::Engine>();
  std::vector<hp::Rigidbody2D*> shots;

  // Shots start again from their cells: elastic rattling in tight cells gains energy, and
  // a long run would measure a faster and faster game.
  void Reset() {
    for (int i = 0; i < int(shots.size()); ++i) {
      const int cell = (i * 37) % 361;
      hp::Rigidbody2D& rb = *shots[std::size_t(i)];
      rb.gameObject().SetPosition({float(cell % 19) + 0.5f, float(cell / 19) + 0.5f, 0});
      rb.SetVelocity({0.5f + 0.25f * float(i % 7), 1.0f - 0.5f * float(i % 5)});
    }
  }
};

// A 20 x 20 lattice of static circles, 1 apart, whose gaps are too narrow for the shots:
// each shot stays in its cell and keeps hitting the circles around it.
Board MakeBoard() {
  Board b;
  hp::Engine& e = *b.engine;
  e.physics().SetGravity({0, 0});
  for (int i = 0; i < 400; ++i) {
    auto g = e.CreateObject("peg");
    g->SetPosition({float(i % 20), float(i / 20), 0});
    auto& c = g->AddComponent<hp::CircleCollider2D>();
    c.SetRadius(0.25f);
    c.SetMaterial(hp::PhysicsMaterial{0.0f, 1.0f});
  }
  for (int i = 0; i < 30; ++i) {
    auto g = e.CreateObject("shot");
    auto& c = g->AddComponent<hp::CircleCollider2D>();
    c.SetRadius(0.3f);
    c.SetMaterial(hp::PhysicsMaterial{0.0f, 1.0f});
    b.shots.push_back(&g->AddComponent<hp::Rigidbody2D>());
  }
  b.Reset();
  e.physics().Step(0.02f);
  return b;
}

void BM_PhysicsStep(benchmark::State& state) {
  Board board = MakeBoard();
  hp::PhysicsWorld& physics = board.engine->physics();
  int steps = 0;
  for (auto _ : state) {
    if (++steps % 50 == 0) {
      state.PauseTiming();
      board.Reset();
      state.ResumeTiming();
    }
    physics.Step(0.02f);
  }
  state.counters["bodies"] = double(physics.BodyCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_OverlapCircle1000(benchmark::State& state) {
  Board board = MakeBoard();
  hp::PhysicsWorld& physics = board.engine->physics();
  std::size_t found = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const hp::Vec2 at{float(i % 40) * 0.5f, float((i * 7) % 40) * 0.5f};
      found += physics.OverlapCircleAll(at, 0.5f).size();
    }
  }
  state.counters["found/query"] = double(found) / (double(state.iterations()) * 1000);
}
BENCHMARK(BM_OverlapCircle1000)->Unit(benchmark::kMicrosecond);

}  // namespace
