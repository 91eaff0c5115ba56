// Frames drawn only where they changed show what a whole redraw shows, pixel for pixel: the
// game is played into two software-rendered windows, one drawing what changed (as the game's
// window does), the other every frame whole, and the two are compared after every frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "headless_game.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/sdl_draw.h"
#include "platform/sdl_input.h"
#include "platform/sdl_window.h"
#include "platform/video_fixture.h"

namespace hp {
namespace {

std::vector<Uint32> Pixels(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  std::vector<Uint32> pixels(std::size_t(w) * std::size_t(h));
  // Read as they are, whatever the renderer's scale: the whole output.
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer, &sx, &sy);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer, &viewport);
  SDL_RenderSetScale(renderer, 1, 1);
  SDL_RenderSetViewport(renderer, nullptr);
  const SDL_Rect all{0, 0, w, h};
  EXPECT_EQ(SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0) << SDL_GetError();
  SDL_RenderSetScale(renderer, sx, sy);
  SDL_RenderSetViewport(renderer, &viewport);
  return pixels;
}

// Draws each frame into both windows and compares them.
class TwinWindows final : public RenderBackend {
 public:
  TwinWindows(SdlWindow& partial, SdlWindow& whole)
      : partial_(partial), whole_(whole), partialBackend_(partial.Backend()) {}
  void Draw(Engine& engine) override {
    if (beforeDraw) beforeDraw(frame_);
    partialBackend_->Draw(engine);
    const SdlDraw::LastDraw& last = partial_.draw().lastDraw();
    if (!last.whole && last.pixels > 0) ++partialFrames;
    whole_.draw().Draw(engine);
    const std::vector<Uint32> a = Pixels(partial_.renderer()), b = Pixels(whole_.renderer());
    if (a.size() != b.size()) {
      ++wrongFrames;
      if (firstWrong.empty()) firstWrong = "frame " + std::to_string(frame_) + ": the windows differ in size";
    } else {
      std::size_t differ = 0, at = 0;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
          if (differ++ == 0) at = i;
        }
      if (differ > 0) {
        ++wrongFrames;
        int w = 0;
        SDL_GetRendererOutputSize(whole_.renderer(), &w, nullptr);
        if (firstWrong.empty())
          firstWrong = "frame " + std::to_string(frame_) + ": " + std::to_string(differ) + " pixels differ, the first at " +
                       std::to_string(int(at) % w) + ", " + std::to_string(int(at) / w);
      }
    }
    ++frame_;
  }
  std::function<void(int frame)> beforeDraw;
  int partialFrames = 0, wrongFrames = 0;
  std::string firstWrong;

 private:
  SdlWindow& partial_;
  SdlWindow& whole_;
  std::unique_ptr<RenderBackend> partialBackend_;
  int frame_ = 0;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Size {
  int w, h;
};

// One stretch of play, and the window sizes to play it at.
struct Stretch {
  const char* what;
  int level;
  std::string script;  // a shot script; "solution N" plays the first N actions of the level's
  Size size;
  int resizeAtFrame = -1;  // and then to resizeTo
  Size resizeTo{0, 0};
  const char* scene = "game";  // the map: opened, then dragged and wheeled (no script)
};

void PrintTo(const Stretch& s, std::ostream* os) { *os << s.what; }

class PartialDraw : public ::testing::TestWithParam<Stretch> {};

TEST_P(PartialDraw, ShowsWhatAWholeRedrawShows) {
  const Stretch& s = GetParam();
  testing::UseDummyDrivers();
  std::string error;
  auto partial = SdlWindow::Open(HEXPOP_SOURCE_ASSETS, &error, "software");
  ASSERT_TRUE(partial) << error;
  auto whole = SdlWindow::Open(HEXPOP_SOURCE_ASSETS, &error, "software");
  ASSERT_TRUE(whole) << error;
  SdlInput input;
  auto resize = [&](Size to) {
    SDL_SetWindowSize(partial->window(), to.w, to.h);
    SDL_SetWindowSize(whole->window(), to.w, to.h);
    ASSERT_TRUE(partial->PumpEvents(input));
  };
  resize(s.size);

  auto twin = std::make_unique<TwinWindows>(*partial, *whole);
  TwinWindows& windows = *twin;
  windows.beforeDraw = [&](int frame) {
    if (frame == s.resizeAtFrame) resize(s.resizeTo);
  };
  HeadlessOptions o;
  o.level = s.level;
  o.scene = s.scene;
  o.seed = 7;
  o.captureLog = true;
  o.renderer = std::move(twin);
  auto game = HeadlessGame::Start(std::move(o), &error);
  ASSERT_TRUE(game) << error;
  if (std::string(s.scene) == "map") {
    // Open, then a slow drag down with its glide after it, then the wheel.
    game->RunFrames(5);
    ScriptedInput& in = game->input();
    in.Press({270, 300});
    game->RunFrames(1);
    for (int i = 1; i <= 20; ++i) {
      in.Move({270, 300 + 12.0f * float(i)});
      game->RunFrames(1);
    }
    in.Release({270, 540});
    game->RunSeconds(1.5);
    in.Wheel(-2);
    game->RunSeconds(1);
    // A scrolling map moves the whole picture: those frames are whole, and must still match.
    EXPECT_EQ(windows.wrongFrames, 0) << windows.firstWrong;
    game.reset();
    return;
  }
  ASSERT_TRUE(game->CloseGoalPanel());

  std::string script = s.script;
  int actions = -1;
  if (script.rfind("solution ", 0) == 0) {
    actions = std::stoi(script.substr(9));
    script = ReadFile(std::filesystem::path(HEXPOP_SOURCE_ASSETS) / "Levels" / "solutions" /
                      (std::to_string(s.level) + ".txt"));
  }
  const ScriptParse parsed = ParseShotScript(script, "script");
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  int done = 0;
  for (const ScriptAction& a : parsed.actions) {
    if (actions >= 0 && done++ >= actions) break;
    const auto problem = game->Perform(a);
    ASSERT_FALSE(problem) << *problem;
  }
  game->RunSeconds(1);
  EXPECT_EQ(windows.wrongFrames, 0) << windows.firstWrong;
  EXPECT_GT(windows.partialFrames, 10) << "frames drawn in part";
  game.reset();
}

// The stretch of each: what changes on screen.
INSTANTIATE_TEST_SUITE_P(
    Play, PartialDraw,
    ::testing::Values(
        // The goal panel's pop-in over its shade, closed; shots in flight; pops, falls and
        // the field moving down; the score counting.
        Stretch{"ShotsPopsAndFalls", 1, "solution 8", {540, 960}},
        // The same at a scale that is not whole, letterboxed.
        Stretch{"ScaledAndLetterboxed", 1, "solution 8", {700, 1100}},
        // A wheel turning under its bubbles.
        Stretch{"WheelTurning", 12, "solution 6", {540, 960}},
        // The map opening, dragged with its glide, and turned by the wheel.
        Stretch{"MapScrolling", 1, "", {540, 960}, -1, {0, 0}, "map"},
        // The settings menu popping in over the play, dimming it, and going again.
        Stretch{"MenuAppearing", 1, "wait 0.5\nkey back\nwait 1\nkey back\nwait 1\nshoot 0 3\n", {540, 960}},
        // The window made larger, with another shape, while a shot flies.
        Stretch{"Resized", 1, "solution 6", {540, 960}, 300, {620, 980}}),
    [](const ::testing::TestParamInfo<Stretch>& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace hp
