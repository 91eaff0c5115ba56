#include "web_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "window_run.h"

namespace {

EM_JS(void, hexpop_save_data, (), {
  if (Module.hexpopSaveData) Module.hexpopSaveData();
});

EM_JS(void, hexpop_frame_drawn, (void* run, double frames), {
  Module.hexpopRun = run;
  Module.hexpopFrames = frames;
  if (frames == 1 && Module.hexpopFirstFrame) Module.hexpopFirstFrame();
});

}  // namespace

namespace hp {

void WebSaveData() { hexpop_save_data(); }

void WebFrameDrawn(WindowRun& run) { hexpop_frame_drawn(&run, double(run.frames())); }

}  // namespace hp

// The page (and its test) reads a stored setting of the running game: -1 when unset.
extern "C" EMSCRIPTEN_KEEPALIVE int hexpop_setting_int(void* run, const char* key) {
  return static_cast<hp::WindowRun*>(run)->engine().settings().GetInt(key, -1);
}

#endif
