#pragma once
// The ageing both picture caches share. An entry holds `lastUsed` (the frame it was last
// asked for) and `sizes` (its exact-size copies, ExactSizes).
#include <cstddef>
#include <cstdint>

#include "platform/exact_sizes.h"

namespace hp {

// Frames [frame, last] stood still: what the frame before them used counts as used to the
// last, so a still picture ages nothing it shows.
template <class Map>
void StandStill(Map& entries, std::uint64_t frame, std::uint64_t last) {
  for (auto& [key, entry] : entries) {
    if (entry.lastUsed + 1 == frame) entry.lastUsed = last;
    entry.sizes.StoodStill(frame - 1, last);
  }
}

// At frame `frame`: drops the entries unused for more than keepFrames frames and the exact
// copies gone stale in the others; the bytes of pixels freed, bytesOf(entry) for an entry.
template <class Map, class Bytes>
std::size_t ExpireUnused(Map& entries, std::uint64_t frame, std::uint64_t keepFrames, Bytes bytesOf) {
  const std::uint64_t keepSizesFrom = ExactSizes::KeepFrom(frame);
  std::size_t freed = 0;
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->second.lastUsed + keepFrames >= frame) {
      freed += it->second.sizes.Expire(keepSizesFrom);
      ++it;
      continue;
    }
    freed += bytesOf(it->second) + it->second.sizes.Expire(frame);
    it = entries.erase(it);
  }
  return freed;
}

}  // namespace hp
