#include "platform/sdl_window.h"

#include <algorithm>

#include "platform/sdl_input.h"

namespace hp {

namespace {

class WindowBackend final : public RenderBackend {
 public:
  explicit WindowBackend(SdlWindow& window) : window_(window) {}
  void Draw(Engine& engine) override {
    window_.draw().Draw(engine);
    SDL_RenderPresent(window_.renderer());
  }

 private:
  SdlWindow& window_;
};

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::filesystem::path& assetsDir, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return std::unique_ptr<SdlWindow>();
  };
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  std::unique_ptr<SdlWindow> w(new SdlWindow);
  w->library_ = std::make_unique<SdlLibrary>(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (!w->library_->ok()) return fail("SDL video");
  w->lifecycle_ = std::make_unique<AppLifecycleWatch>();

  // Shrink to fit small displays, keeping the portrait shape.
  int width = kWidth, height = kHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < kHeight + 40) {
    height = std::max(240, usable.h - 40);
    width = height * kWidth / kHeight;
  }
  w->window_.reset(SDL_CreateWindow("hexpop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!w->window_) return fail("window");
  w->renderer_.reset(
      SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (!w->renderer_) w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!w->renderer_) return fail("renderer");
  SDL_RenderSetLogicalSize(w->renderer_.get(), kWidth, kHeight);
  w->draw_ = std::make_unique<SdlDraw>(w->renderer_.get(), assetsDir);
  return w;
}

SdlWindow::~SdlWindow() = default;

bool SdlWindow::PumpEvents(SdlInput& input) {
  bool running = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        running = false;
        break;
      case SDL_APP_TERMINATING:
      case SDL_APP_LOWMEMORY:
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
      case SDL_APP_WILLENTERFOREGROUND:
      case SDL_APP_DIDENTERFOREGROUND:
        break;  // seen by the lifecycle watch as they were sent
      default:
        input.Feed(e);
        break;
    }
  }
  if (lifecycle_->TakeLowMemory()) draw_->DropCaches();
  return running && !lifecycle_->terminating();
}

std::unique_ptr<RenderBackend> SdlWindow::Backend() { return std::make_unique<WindowBackend>(*this); }

}  // namespace hp
