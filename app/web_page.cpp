#include "web_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <charconv>

#include "platform/camera.h"
#include "platform/ui.h"
#include "window_run.h"

namespace {

EM_JS(void, hexpop_save_data, (), {
  if (Module.hexpopSaveData) Module.hexpopSaveData();
});

EM_JS(void, hexpop_save_rasters, (), {
  if (Module.hexpopSaveRasters) Module.hexpopSaveRasters();
});

EM_JS(void, hexpop_mark, (const char* phase), {
  performance.mark('hexpop ' + UTF8ToString(phase));
});

EM_JS(void, hexpop_tell_page, (void* run, double frames), {
  Module.hexpopRun = run;
  Module.hexpopFrames = frames;
  if (frames == 1 && Module.hexpopFirstFrame) Module.hexpopFirstFrame();
});

}  // namespace

namespace hp {

void WebSaveData() { hexpop_save_data(); }

void WebSaveRasters() { hexpop_save_rasters(); }

void WebMark(const char* phase) { hexpop_mark(phase); }

void WebTellPage(void* run, std::uint64_t frames) { hexpop_tell_page(run, double(frames)); }

}  // namespace hp

// What the page (and its test) may ask the running game: a stored setting (-1 when unset),
// whether an object is shown, the number a label shows (-1 when there is none) and where an
// object is.
// A call made after the run ended (the page was told: no run) answers as for nothing found.
extern "C" EMSCRIPTEN_KEEPALIVE int hexpop_setting_int(void* run, const char* key) {
  if (!run) return -1;
  return static_cast<hp::WindowRun*>(run)->engine().settings().GetInt(key, -1);
}

extern "C" EMSCRIPTEN_KEEPALIVE int hexpop_object_shown(void* run, const char* path) {
  if (!run) return -1;
  const hp::GameObject* object = static_cast<hp::WindowRun*>(run)->engine().FindAny(path);
  return object ? int(object->activeInHierarchy()) : -1;
}

extern "C" EMSCRIPTEN_KEEPALIVE int hexpop_label_number(void* run, const char* path) {
  if (!run) return -1;
  const hp::GameObject* object = static_cast<hp::WindowRun*>(run)->engine().FindAny(path);
  const hp::UiLabel* label = object ? object->GetComponent<hp::UiLabel>() : nullptr;
  if (!label) return -1;
  int value = -1;
  const std::string& text = label->text();
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end ? value : -1;
}

// Where the centre of an object's interface rectangle is, in game pixels (540 × 960): x for
// axis 0, y for axis 1; -1 when there is no such object or it has no rectangle. The test taps
// buttons there, wherever the layout puts them.
extern "C" EMSCRIPTEN_KEEPALIVE float hexpop_object_centre(void* run, const char* path, int axis) {
  if (!run) return -1;
  hp::Engine& engine = static_cast<hp::WindowRun*>(run)->engine();
  const hp::GameObject* object = engine.FindAny(path);
  if (!object) return -1;
  if (const hp::UiRect* rect = object->GetComponent<hp::UiRect>()) {
    const hp::UiRect::Rect r = rect->ScreenRect();
    return axis == 0 ? r.x + r.w / 2 : r.y + r.h / 2;
  }
  // An object of the world (a marker of the map): where the camera shows it.
  const hp::Camera* camera = engine.mainCamera();
  if (!camera) return -1;
  const hp::Vec2 at = camera->WorldToScreenPoint(object->position());
  return axis == 0 ? at.x : at.y;
}

// The page went out of sight (0) or came back (1). Told at once: a hidden page draws no
// frames, so an SDL event would wait until it is back.
extern "C" EMSCRIPTEN_KEEPALIVE void hexpop_page_shown(void* run, int shown) {
  if (!run) return;
  static_cast<hp::WindowRun*>(run)->engine().SendApplicationPause(shown == 0);
}

#endif
