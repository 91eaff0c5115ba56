#pragma once
// The automatic player's own dice: the same numbers for a seed on every platform and
// standard library (the standard distributions are not specified bit for bit).
#include <cstdint>

namespace hp {

class BotRandom {
 public:
  explicit BotRandom(std::uint64_t seed) : state_(seed ^ 0x9e3779b97f4a7c15ull) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in 0 … n − 1.
  int Below(int n) { return n <= 1 ? 0 : int(Unit() * n); }

 private:
  std::uint64_t state_;
};

}  // namespace hp
