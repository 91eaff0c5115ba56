#pragma once
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/app_lifecycle.h"
#include "platform/event_wait.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/sdl_draw.h"
#include "platform/sdl_library.h"

namespace hp {

class SdlInput;

// The game's window: 540 × 960 logical pixels, resizable, letterboxed.
class SdlWindow {
 public:
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;

  // None, with the reason in *error, when no window or renderer can be made.
  // `renderer` names an SDL render driver to use; by default the accelerated one, unless
  // its OpenGL runs on the CPU, where SDL's software renderer is cheaper.
  static std::unique_ptr<SdlWindow> Open(const std::filesystem::path& assetsDir, std::string* error = nullptr,
                                         std::string_view renderer = {});
  ~SdlWindow();

  // Feeds this frame's events to the input; false once the window is asked to close or the
  // system ends the app. Drops the drawing caches when the system is short of memory.
  bool PumpEvents(SdlInput& input);
  // Sleeps until `until`, taking in the window system's events meanwhile (see EventWait).
  void SleepUntil(EventWait::Clock::time_point until) { events_.SleepUntil(until); }
  // Called with true when the app goes to the background, false when it returns, at once
  // from whichever thread SDL reports it on (see AppLifecycleWatch).
  void SetPauseHandler(AppLifecycleWatch::PauseHandler handler) { lifecycle_->SetPauseHandler(std::move(handler)); }
  // Hold around each frame, so a pause handler never runs in the middle of one; nothing
  // inside it may push an SDL event (see AppLifecycleWatch::FrameHold).
  AppLifecycleWatch::FrameHold HoldForFrame() { return lifecycle_->HoldForFrame(); }
  // Where an event pushed inside a frame is reported.
  void SetMisuseLog(Log* log) { lifecycle_->SetMisuseLog(log); }
  // A render backend for the engine that draws into this window and presents; the window
  // must outlive it.
  std::unique_ptr<RenderBackend> Backend();
  SdlDraw& draw() { return *draw_; }
  SDL_Window* window() const { return window_.get(); }
  SDL_Renderer* renderer() const { return renderer_.get(); }
  // Which renderer was picked and why, one line for the log.
  const std::string& rendererLine() const { return rendererLine_; }
  // Shows what was drawn, and counts it.
  void Present();
  // Frames presented; the backend presents none for frames that change nothing on screen.
  std::uint64_t presentedFrames() const { return presentedFrames_; }

 private:
  SdlWindow() = default;
  bool MakeRenderer(std::string_view requested, std::string* error);
  std::unique_ptr<SdlLibrary> library_;
  SdlPtr<SDL_Window> window_;
  SdlPtr<SDL_Renderer> renderer_;
  std::unique_ptr<SdlDraw> draw_;
  std::unique_ptr<AppLifecycleWatch> lifecycle_;
  std::string rendererLine_;
  std::string probedDriver_, probedGl_;  // SDL's default render driver and its OpenGL renderer
  std::uint64_t presentedFrames_ = 0;
  EventWait events_{-1, {}};
};

}  // namespace hp
