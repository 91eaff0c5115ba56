#pragma once
#include <SDL.h>

#include <atomic>
#include <functional>
#include <mutex>

namespace hp {

// The app's trips to the background, seen the moment SDL sends them. Phones send them from
// their own thread while the game's poll loop may be blocked (Android stops it while paused),
// so they are watched, not polled: the pause handler runs before the app is frozen.
class AppLifecycleWatch {
 public:
  // Called with true when the app goes to the background (or is being ended), false when it
  // is back in front; never twice in a row with the same value.
  using PauseHandler = std::function<void(bool paused)>;

  AppLifecycleWatch();
  ~AppLifecycleWatch();
  AppLifecycleWatch(const AppLifecycleWatch&) = delete;
  AppLifecycleWatch& operator=(const AppLifecycleWatch&) = delete;

  void SetPauseHandler(PauseHandler handler);
  // Held by the game loop around a frame, so a handler from another thread waits for the
  // frame to end instead of running inside it.
  std::unique_lock<std::recursive_mutex> HoldForFrame() { return std::unique_lock(lock_); }

  bool paused() const { return paused_; }
  // The system is ending the app: stop after this frame.
  bool terminating() const { return terminating_; }
  // True once after the system asked the app to free memory.
  bool TakeLowMemory() { return lowMemory_.exchange(false); }

 private:
  static int SDLCALL Watch(void* self, SDL_Event* event);
  void Pause(bool paused);

  std::recursive_mutex lock_;
  PauseHandler onPause_;
  bool paused_ = false;  // under lock_
  std::atomic<bool> terminating_{false};
  std::atomic<bool> lowMemory_{false};
};

}  // namespace hp
