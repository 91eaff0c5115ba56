#pragma once
// What the frame-time benchmarks share: CPU time of this thread, a picture drawn as a window
// would draw it, and the percentiles they report.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/sdl_draw.h"
#include "platform/sdl_library.h"

namespace hp::bench {

inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Draws every frame into a picture of the given size with SDL's software renderer, only when
// something changed, as a window does, and counts the frames that drew.
class SoftwareTarget final : public RenderBackend {
 public:
  SoftwareTarget(const std::filesystem::path& assets, int width = 540, int height = 960)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer_(SDL_CreateSoftwareRenderer(surface_.get())),
        draw_(renderer_.get(), assets) {}
  void Draw(Engine& engine) override { drawn += draw_.DrawIfChanged(engine); }
  int drawn = 0;

 private:
  SdlLibrary library_;
  SdlPtr<SDL_Surface> surface_;
  SdlPtr<SDL_Renderer> renderer_;
  SdlDraw draw_;
};

inline void ReportPercentiles(benchmark::State& state, std::vector<double> seconds) {
  if (seconds.empty()) return;
  std::sort(seconds.begin(), seconds.end());
  auto at = [&](double q) { return seconds[std::min(seconds.size() - 1, std::size_t(q * double(seconds.size())))]; };
  state.counters["median_us"] = at(0.5) * 1e6;
  state.counters["p99_us"] = at(0.99) * 1e6;
  state.counters["max_us"] = seconds.back() * 1e6;
}

}  // namespace hp::bench
