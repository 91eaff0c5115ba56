#pragma once
// What the fuzz targets hold the parsers to.
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace hp::fuzz {

// Stops the run with the promise that broke; libFuzzer then saves the input.
inline void Require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

// Printable ASCII only: what a terminal shows as it is.
inline bool PlainText(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) return false;
  }
  return true;
}

}  // namespace hp::fuzz
