#include "platform/sdl_window.h"

#include <algorithm>

#if defined(__linux__) && !defined(__ANDROID__)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/renderer_choice.h"
#include "platform/sdl_input.h"

namespace hp {

namespace {

#if defined(__linux__) && !defined(__ANDROID__)
// The OpenGL renderer string that SDL's default render driver would draw through, and that
// driver's name; empty when it is not OpenGL or no context can be made. Asked on a hidden
// window of its own, and the OpenGL library let go again, so that a software rasteriser
// that is not used leaves nothing behind.
std::string ProbeDefaultOpenGl(std::string* driver) {
  SDL_RendererInfo info;
  if (SDL_GetNumRenderDrivers() < 1 || SDL_GetRenderDriverInfo(0, &info) != 0 || !info.name) return {};
  *driver = info.name;
  if (driver->rfind("opengl", 0) != 0 || SDL_GL_LoadLibrary(nullptr) != 0) return {};
  std::string name;
  if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
    if (SDL_GLContext context = SDL_GL_CreateContext(w)) {
      using GetString = const unsigned char* (*)(unsigned);
      constexpr unsigned kGlRenderer = 0x1F01;
      auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
      if (const unsigned char* text = get ? get(kGlRenderer) : nullptr) name = reinterpret_cast<const char*>(text);
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(w);
  }
  SDL_GL_UnloadLibrary();
  return name;
}

// The same, asked by a short-lived child process before this one starts SDL's video: a
// software rasteriser that is looked at, even when let go, stays mapped (some 60 MB).
std::string ProbeDefaultOpenGlApart(std::string* driver) {
  int fds[2];
  if (pipe(fds) != 0) return ProbeDefaultOpenGl(driver);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return ProbeDefaultOpenGl(driver);
  }
  if (child == 0) {
    close(fds[0]);
    std::string name, found;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) found = ProbeDefaultOpenGl(&name);
    const std::string out = name + "\n" + found;
    [[maybe_unused]] const ssize_t written = write(fds[1], out.data(), out.size());
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(n));
  close(fds[0]);
  waitpid(child, nullptr, 0);
  const std::size_t line = out.find('\n');
  if (line == std::string::npos) return {};
  *driver = out.substr(0, line);
  return out.substr(line + 1);
}
#else
// A phone or a browser has one window (one canvas) and a real GPU behind its OpenGL: there
// is nothing to ask, and no second window to ask it in.
std::string ProbeDefaultOpenGlApart(std::string*) { return {}; }
#endif

std::string RenderDriverNames() {
  std::string names;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    names += (names.empty() ? "" : ", ") + std::string(info.name);
  }
  return names.empty() ? "none available" : "available: " + names;
}

// Events after which the window no longer shows what was last presented.
bool LosesPicture(const SDL_Event& e) {
  if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) return true;
  if (e.type != SDL_WINDOWEVENT) return false;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      return true;
    default:
      return false;
  }
}

class WindowBackend final : public RenderBackend {
 public:
  explicit WindowBackend(SdlWindow& window) : window_(window) {}
  // A frame that changes nothing on screen presents nothing: the window (and a browser's
  // canvas, untouched) keeps showing the last picture.
  void Draw(Engine& engine) override {
    if (!window_.draw().DrawIfChanged(engine)) return;
    window_.Present();
  }

 private:
  SdlWindow& window_;
};

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::filesystem::path& assetsDir, std::string* error,
                                           std::string_view renderer) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return std::unique_ptr<SdlWindow>();
  };
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  std::unique_ptr<SdlWindow> w(new SdlWindow);
  if (renderer.empty()) w->probedGl_ = ProbeDefaultOpenGlApart(&w->probedDriver_);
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
#ifdef __EMSCRIPTEN__
  // The page draws through OpenGL (WebGL): the canvas is made for it at once, not made again
  // when the renderer comes, and without the depth buffer a 2D renderer never reads.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  const Uint32 glFlag = SDL_WINDOW_OPENGL;
#else
  const Uint32 glFlag = 0;
#endif
  w->window_.reset(SDL_CreateWindow("hexpop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | glFlag));
  if (!w->window_) return fail("window");
  w->events_ = EventWait::ForWindow(w->window_.get());
  if (!w->MakeRenderer(renderer, error)) return nullptr;
  SDL_RenderSetLogicalSize(w->renderer_.get(), kWidth, kHeight);
  w->draw_ = std::make_unique<SdlDraw>(w->renderer_.get(), assetsDir);
  return w;
}

bool SdlWindow::MakeRenderer(std::string_view requested, std::string* error) {
  auto create = [&](std::string_view driver) {
    int index = -1;
    if (!driver.empty()) {
      for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && driver == info.name) index = i;
      }
      if (index < 0) {
        SDL_SetError("no renderer named '%.*s' (%s)", int(driver.size()), driver.data(), RenderDriverNames().c_str());
        return;
      }
    }
    const bool software = driver == "software";
    // The window's own pixels, without SDL trying OpenGL to back them.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const Uint32 flags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    renderer_.reset(SDL_CreateRenderer(window_.get(), index, flags));
  };
  const RendererChoice choice = ChooseRenderer(requested, probedDriver_, probedGl_);
  create(choice.driver);
  if (!renderer_ && requested.empty()) create("software");
  if (!renderer_) {
    if (error) *error = std::string("renderer: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer_.get(), &info);
  rendererLine_ = std::string("renderer: ") + (info.name ? info.name : "?") + " (" + choice.reason + ")";
  return true;
}

SdlWindow::~SdlWindow() = default;

void SdlWindow::Present() {
  SDL_RenderPresent(renderer_.get());
  ++presentedFrames_;
  events_.Presented();
}

bool SdlWindow::PumpEvents(SdlInput& input) {
  bool running = true;
  const EventWait::Clock::time_point now = EventWait::Clock::now();
  if (events_.AskDue(now)) {
    SDL_PumpEvents();
    events_.Asked(now);
  }
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    if (LosesPicture(e)) draw_->Invalidate();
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
