#include "platform/app_lifecycle.h"

#include <cstdio>
#include <string>

#include "platform/check.h"
#include "platform/log.h"

namespace hp {

AppLifecycleWatch::FrameHold::FrameHold(AppLifecycleWatch& watch) : watch_(watch) {
  watch_.lock_.lock();
  if (watch_.frameDepth_++ == 0) watch_.frameThread_ = std::this_thread::get_id();
}

AppLifecycleWatch::FrameHold::~FrameHold() {
  if (--watch_.frameDepth_ == 0) watch_.frameThread_ = std::thread::id();
  watch_.lock_.unlock();
}

AppLifecycleWatch::AppLifecycleWatch() { SDL_AddEventWatch(&AppLifecycleWatch::Watch, this); }

AppLifecycleWatch::~AppLifecycleWatch() { SDL_DelEventWatch(&AppLifecycleWatch::Watch, this); }

void AppLifecycleWatch::SetPauseHandler(PauseHandler handler) {
  std::lock_guard hold(lock_);
  onPause_ = std::move(handler);
}

void AppLifecycleWatch::Pause(bool paused) {
  std::lock_guard hold(lock_);
  if (paused_ == paused) return;
  paused_ = paused;
  if (onPause_) onPause_(paused);
}

int SDLCALL AppLifecycleWatch::Watch(void* self, SDL_Event* event) {
  auto& watch = *static_cast<AppLifecycleWatch*>(self);
  if (watch.frameThread_.load() == std::this_thread::get_id()) {
    char type[16];
    std::snprintf(type, sizeof type, "0x%x", unsigned(event->type));
    const std::string what = std::string("an SDL event (type ") + type +
                             ") was pushed inside a frame; a pause from the system's thread would then deadlock";
    if (watch.misuseLog_)
      LogMisuse(*watch.misuseLog_, what);
    else
      std::fprintf(stderr, "warning: misuse: %s\n", what.c_str());
  }
  switch (event->type) {
    case SDL_APP_WILLENTERBACKGROUND:
      watch.Pause(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      watch.Pause(false);
      break;
    case SDL_APP_TERMINATING:
      // The last chance to save: the app may not get another frame.
      watch.terminating_ = true;
      watch.Pause(true);
      break;
    case SDL_APP_LOWMEMORY:
      // Caches belong to the drawing thread; the game loop drops them.
      watch.lowMemory_ = true;
      break;
    default:
      break;  // DIDENTERBACKGROUND and WILLENTERFOREGROUND ask nothing more of the game
  }
  return 0;  // the return value of a watch is ignored
}

}  // namespace hp
