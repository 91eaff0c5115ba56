// Memory of the drawing caches in a window run: the game's level 3 drawn into a window on
// SDL's dummy driver (software textures, so they count in the resident set), its menu panels
// popped in 100 times, then the window dragged from phone size to twice that and back.
// Reports the resident set after the first panel, after all of them, right after the drag and
// 3 s later, and the sprite textures cached (the peak too), texts and fonts at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "headless_game.h"
#include "platform/game_object.h"
#include "platform/sdl_input.h"
#include "platform/sdl_window.h"

namespace {

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_PanelsAndResizeSweep(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (auto _ : state) {
    std::string error;
    auto window = hp::SdlWindow::Open(HEXPOP_SOURCE_ASSETS, &error);
    if (!window) {
      state.SkipWithError(error.c_str());
      return;
    }
    SDL_SetWindowSize(window->window(), hp::SdlWindow::kWidth, hp::SdlWindow::kHeight);
    hp::SdlInput events;
    window->PumpEvents(events);
    hp::HeadlessOptions o;
    o.level = 3;
    o.assets = HEXPOP_SOURCE_ASSETS;
    o.renderer = window->Backend();
    auto game = hp::HeadlessGame::Start(std::move(o), &error);
    if (!game) {
      state.SkipWithError(error.c_str());
      return;
    }
    hp::Engine& e = game->engine();
    game->CloseGoalPanel();
    game->RunSeconds(1);
    const std::vector<std::string> panels = {"PreTutorial", "OutOfMoves", "MenuPreGameOver", "LevelCleared",
                                             "MenuComplete"};
    std::size_t peak = 0;
    auto open = [&](int i) {
      hp::GameObject* panel = e.FindAny("Canvas/" + panels[std::size_t(i) % panels.size()]);
      if (!panel) return;
      panel->SetActive(true);
      for (int f = 0; f < 30; ++f) {
        game->RunFrames(1);
        peak = std::max(peak, window->draw().sprites().TextureCount());
      }
      panel->SetActive(false);
      game->RunFrames(5);
    };
    open(0);
    const double first = ResidentMegabytes();
    const std::size_t texturesFirst = window->draw().sprites().TextureCount();
    for (int i = 1; i < 100; ++i) open(i);
    const double afterPanels = ResidentMegabytes();
    const std::size_t texturesAfterPanels = window->draw().sprites().TextureCount();
    // A slow drag to twice the size and back, a frame at each step.
    for (int step = 0; step <= 200; ++step) {
      const int w = hp::SdlWindow::kWidth + (step <= 100 ? step : 200 - step) * hp::SdlWindow::kWidth / 100;
      SDL_SetWindowSize(window->window(), w, w * hp::SdlWindow::kHeight / hp::SdlWindow::kWidth);
      window->PumpEvents(events);
      game->RunFrames(1);
      peak = std::max(peak, window->draw().sprites().TextureCount());
    }
    const double afterSweep = ResidentMegabytes();
    game->RunSeconds(3);  // play goes on at the first size
    const double last = ResidentMegabytes();
    state.counters["rss_first_MB"] = first;
    state.counters["rss_panels_MB"] = afterPanels;
    state.counters["rss_sweep_MB"] = afterSweep;
    state.counters["rss_last_MB"] = last;
    state.counters["rss_ratio"] = last / first;
    state.counters["textures_first"] = double(texturesFirst);
    state.counters["textures_panels"] = double(texturesAfterPanels);
    state.counters["textures_peak"] = double(peak);
    state.counters["textures_last"] = double(window->draw().sprites().TextureCount());
    state.counters["texts_last"] = double(window->draw().cacheSizes().texts);
    state.counters["fonts_last"] = double(window->draw().cacheSizes().fonts);
  }
}
BENCHMARK(BM_PanelsAndResizeSweep)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
