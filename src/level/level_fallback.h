#pragma once
#include <functional>
#include <optional>

namespace hp {

// Level numbers searched for one that opens; far past the levels the game ships.
inline constexpr int kLastFallbackLevel = 999;

// The level to play when `wanted` cannot be opened: level 1, else the first of 2 ..
// kLastFallbackLevel for which `opens` holds; `wanted` itself is not tried again. None when
// no level opens.
std::optional<int> FallbackLevel(int wanted, const std::function<bool(int)>& opens);

}  // namespace hp
