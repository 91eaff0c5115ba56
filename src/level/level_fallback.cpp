/*
 * Probes levels in rising order, calling opens no further than the first success.
 */
#include "level/level_fallback.h"

namespace hp {

std::optional<int> FallbackLevel(int wanted, const std::function<bool(int)>& opens) {
  for (int level = 1; level <= kLastFallbackLevel; ++level)
    if (level != wanted && opens(level)) return level;
  return std::nullopt;
}

}  // namespace hp
