#include "platform/app_lifecycle.h"

namespace hp {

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
