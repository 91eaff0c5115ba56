#include "platform/random.h"

namespace hp {

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Plain modulo keeps results identical across standard libraries.
  const std::uint64_t span = std::uint64_t(std::int64_t(hi) - lo);
  return int(std::int64_t(lo) + std::int64_t(engine_() % span));
}

float Random::Range(float lo, float hi) {
  const double unit = double(engine_() >> 11) / double((std::uint64_t(1) << 53) - 1);
  return float(lo + (hi - lo) * unit);
}

}  // namespace hp
