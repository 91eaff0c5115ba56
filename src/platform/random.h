#pragma once
#include <cstdint>
#include <random>

namespace hp {

// The game's one random source; seeded so headless runs repeat exactly.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
  void Seed(std::uint64_t seed) { engine_.seed(seed); }
  // [lo, hi): an empty range gives lo.
  int Range(int lo, int hi);
  // [lo, hi], both ends included.
  float Range(float lo, float hi);
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace hp
