#include "window_run.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "game_setup.h"
#include "platform/frame_pacer.h"
#include "platform/sdl_audio.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace hp {
namespace {

// Wall-clock frame time; a long stall counts as a tenth of a second so nothing jumps.
class RealClock final : public FrameClock {
 public:
  RealClock() : last_(SDL_GetPerformanceCounter()) {}
  double Advance() override {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = double(now - last_) / double(SDL_GetPerformanceFrequency());
    last_ = now;
    return dt > 0.1 ? 0.1 : dt;
  }

 private:
  Uint64 last_;
};

#ifdef __EMSCRIPTEN__
// The page preloads the assets at /assets and keeps /data and /rasters in the browser's
// storage.
std::filesystem::path AssetsDir(const CommandLine& cl) { return cl.assets.empty() ? "/assets" : cl.assets; }
std::filesystem::path DataDir(const CommandLine& cl) { return cl.dataDir.empty() ? "/data" : cl.dataDir; }
#else
std::filesystem::path AssetsDir(const CommandLine& cl) { return FindAssetsDir(cl.assets); }
std::filesystem::path DataDir(const CommandLine& cl) { return cl.dataDir.empty() ? DefaultDataDir() : cl.dataDir; }
#endif

// The end of a start-up phase, on the page's timeline.
void Mark([[maybe_unused]] const char* phase) {
#ifdef __EMSCRIPTEN__
  WebMark(phase);
#endif
}

// Where a press landed and on which interface element.
void ReportPress(const Engine& engine) {
  const InputState& in = engine.input();
  if (!in.pointerDown) return;
  std::string on;
  for (GameObject* g : UiObjectsInDrawOrder(engine)) {
    const UiRect* r = g->GetComponent<UiRect>();
    if (r && r->raycastTarget && r->ScreenRect().Contains(in.pointerScreen)) on = " on " + g->name();  // topmost last
  }
  std::fprintf(stderr, "dev: press at %.0f, %.0f%s\n", in.pointerScreen.x, in.pointerScreen.y, on.c_str());
}

}  // namespace

std::unique_ptr<WindowRun> WindowRun::Start(const CommandLine& cl, std::string* error) {
  Mark("main");
  const std::filesystem::path assets = AssetsDir(cl);
  std::unique_ptr<WindowRun> run(new WindowRun);
  std::string why;
  run->window_ = SdlWindow::Open(assets, &why, cl.renderer);
  if (!run->window_) {
    if (error) *error = "cannot open a window: " + why;
    return nullptr;
  }
  Mark("window");
  std::fprintf(stderr, "%s\n", run->window_->rendererLine().c_str());
  if (!cl.font.empty()) run->window_->draw().SetFontFile(cl.font);
#ifdef __EMSCRIPTEN__
  run->firstFrameRasters_ = std::make_unique<RasterStore>("/rasters");
  run->window_->draw().sprites().SetRasterStore(run->firstFrameRasters_.get());
#endif

  auto input = std::make_unique<SdlInput>();
  run->input_ = input.get();
  run->reportPresses_ = cl.dev;

  EngineOptions o;
  o.assetsDir = assets;
  o.clock = std::make_unique<RealClock>();
  o.wallClock = std::make_unique<SystemWallClock>();
  o.input = std::move(input);
  o.renderer = run->window_->Backend();
  o.audio = SdlAudio::Open(assets, run->startupLog_);
  Mark("audio");
  o.seed = std::uint64_t(SDL_GetTicks64()) ^ 0x9e3779b97f4a7c15ull;
  o.devKeys = cl.dev;
  o.deviceLanguage = std::make_unique<SdlDeviceLanguage>();
  o.purchases = MakePurchaseService(cl.store);
  o.ads = MakeAdService(cl.ads);
  o.settings = SettingsStore::Open(DataDir(cl) / "settings.db", [](const std::string& w) {
    std::fprintf(stderr, "warning: %s\n", w.c_str());
  });
  Mark("settings");
#ifdef __EMSCRIPTEN__
  o.settings->SetSavedHook(WebSaveData);
#endif
  run->engine_ = std::make_unique<Engine>(std::move(o));
  Mark("engine");
  Engine& engine = *run->engine_;
  if (!cl.levels.empty()) engine.MountTextDir("Levels", cl.levels);
  if (cl.level)
    if (auto problem = CheckLevel(engine, *cl.level)) {
      if (error) *error = *problem;
      return nullptr;
    }
  PrepareGame(engine, cl.level, cl.lang);
  Mark("game");
  const bool openMenu = engine.HasScene("menu") && !cl.level;
  if (!cl.level) {
    // The stored level may be gone (an earlier run read its levels from elsewhere): the one
    // the menus would open must be one that reads.
    const StoredLevel stored = SettleStoredLevel(engine);
    if (!stored.level) {
      if (error) *error = stored.warning;
      return nullptr;
    }
    if (!stored.warning.empty()) std::fprintf(stderr, "warning: %s\n", stored.warning.c_str());
  }
  run->window_->SetPauseHandler([&engine](bool paused) { engine.SendApplicationPause(paused); });
  run->window_->SetMisuseLog(&engine.log());
  engine.LoadSceneNow(openMenu ? "menu" : "game");
  Mark("scene");
  return run;
}

WindowRun::~WindowRun() {
#ifdef __EMSCRIPTEN__
  page_.Drop();  // before anything the page could reach goes
#endif
  if (reportPresses_ && window_)
    std::fprintf(stderr, "dev: %llu frames run, %llu presented\n", static_cast<unsigned long long>(frames_),
                 static_cast<unsigned long long>(window_->presentedFrames()));
  // The engine draws into the window and reads its input, so it goes first.
  if (window_) {
    window_->SetPauseHandler(nullptr);
    window_->SetMisuseLog(nullptr);
  }
  engine_.reset();
}

bool WindowRun::Step() {
  if (ended_) return false;
  if (engine_->quitRequested() || !window_->PumpEvents(*input_)) {
    ended_ = true;
    return false;
  }
  {
    // A pause sent from the system's own thread waits for the frame to end.
    const auto frame = window_->HoldForFrame();
    engine_->RunFrame();
    if (frames_ == 0) Mark("first frame");
    if (reportPresses_) ReportPress(*engine_);
  }
  ++frames_;
#ifdef __EMSCRIPTEN__
  if (firstFrameRasters_) {
    // Only the first picture waits for its sprites; later ones rasterise what they draw anew.
    window_->draw().sprites().SetRasterStore(nullptr);
    firstFrameRasters_->ForgetTheRest();
    firstFrameRasters_.reset();
    WebSaveRasters();
  }
  page_.FrameDrawn(this, frames_);
#endif
  return true;
}

#ifdef __EMSCRIPTEN__

void LoopWindow(std::unique_ptr<WindowRun> run) {
  // The page owns the loop from here; main's stack unwinds, so the run lives on the heap.
  emscripten_set_main_loop_arg(
      [](void* p) {
        auto* r = static_cast<WindowRun*>(p);
        if (!r->Step()) {
          emscripten_cancel_main_loop();
          delete r;
        }
      },
      run.release(), 0, 1);
}

#else

void LoopWindow(std::unique_ptr<WindowRun> run) {
  FramePacer pacer;
  // The rate is counted from the end of the first frame, which opens the scene.
  if (!run->Step()) return;
  const auto start = FramePacer::Clock::now();
  const std::uint64_t first = run->frames();
  // With --dev, the frames run and presented so far, once a second of the loop, so that a
  // measuring script can take any stretch of whole seconds.
  int reported = 0;
  for (;;) {
    pacer.WaitForNextFrame(run->engine().targetFrameRate(),
                           [&](FramePacer::Clock::time_point due) { run->window().SleepUntil(due); });
    if (!run->Step()) break;
    if (!run->dev()) continue;
    const auto second = std::chrono::duration_cast<std::chrono::seconds>(FramePacer::Clock::now() - start).count();
    if (second <= reported) continue;
    reported = int(second);
    std::fprintf(stderr, "dev: at %d s: %llu frames run, %llu presented\n", reported,
                 static_cast<unsigned long long>(run->frames()),
                 static_cast<unsigned long long>(run->window().presentedFrames()));
  }
  if (run->dev()) {
    const double seconds = std::chrono::duration<double>(FramePacer::Clock::now() - start).count();
    const std::uint64_t frames = run->frames() - first;
    const FramePacer::Lateness& late = pacer.lateness();
    std::fprintf(stderr,
                 "dev: the loop ran %llu frames in %.2f s (%.2f fps), left out %llu after stalls; frames began late "
                 "by %.1f ms at the median, %.1f ms at the 99th percentile, %.1f ms at most\n",
                 static_cast<unsigned long long>(frames), seconds, double(frames) / seconds,
                 static_cast<unsigned long long>(pacer.skipped()), late.PercentileMs(0.5), late.PercentileMs(0.99),
                 late.maxMs);
  }
}

#endif

}  // namespace hp
