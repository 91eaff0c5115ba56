#pragma once
// The game in a window, started once and then advanced one frame at a time by whoever owns
// the loop: a plain loop on the desktop, the browser's animation frames on the web.
#include <memory>
#include <string>

#include "cli.h"
#include "page_link.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/raster_store.h"
#include "platform/sdl_input.h"
#include "platform/sdl_window.h"
#include "web_page.h"

namespace hp {

class WindowRun {
 public:
  // Opens the window and the first scene; none, with the reason in *error, when no window
  // can be made or the level asked for does not read.
  static std::unique_ptr<WindowRun> Start(const CommandLine& cl, std::string* error);
  ~WindowRun();
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  // This frame's events, one engine frame and its drawing; false once the window was asked
  // to close or the game quit, and from then on.
  bool Step();
  Engine& engine() { return *engine_; }
  SdlWindow& window() { return *window_; }
  std::uint64_t frames() const { return frames_; }
  bool dev() const { return reportPresses_; }

 private:
  WindowRun() = default;
  Log startupLog_;  // the audio device reports here before the engine exists
  std::unique_ptr<SdlWindow> window_;
  SdlInput* input_ = nullptr;  // owned by the engine
  std::unique_ptr<Engine> engine_;
  std::uint64_t frames_ = 0;
  bool ended_ = false;
  bool reportPresses_ = false;  // --dev: where each press lands, to check touch on a real screen
#ifdef __EMSCRIPTEN__
  PageLink page_{WebTellPage};
  // What the first frame rasterised, kept in the browser's storage for the next start.
  std::unique_ptr<RasterStore> firstFrameRasters_;
#endif
};

// Steps the run until it ends. The desktop loop keeps to the game's frame rate where there
// is no vsync; in the browser this hands the run to the page's frames and never returns.
void LoopWindow(std::unique_ptr<WindowRun> run);

}  // namespace hp
