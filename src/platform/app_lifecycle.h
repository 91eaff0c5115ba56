#pragma once
#include <SDL.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace hp {

class Log;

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
  // frame to end instead of running inside it: the handler's saves are on disk before SDL's
  // call returns, since a phone may end the app at any moment after that.
  //
  // The rule that comes with it: nothing inside a frame pushes an SDL event (SDL_PushEvent,
  // or an SDL call that sends one). SDL runs every watch holding its watcher lock, so a
  // system thread waiting here for the frame holds that lock, and a frame pushing an event
  // would wait for it in turn: neither would go on. Every event passes the watch, so one
  // pushed inside a frame is seen there and reported as misuse.
  class [[nodiscard]] FrameHold {
   public:
    explicit FrameHold(AppLifecycleWatch& watch);
    ~FrameHold();
    FrameHold(const FrameHold&) = delete;
    FrameHold& operator=(const FrameHold&) = delete;

   private:
    AppLifecycleWatch& watch_;
  };
  FrameHold HoldForFrame() { return FrameHold(*this); }
  // Where misuse is reported (stderr when none); it is written from the frame's thread.
  void SetMisuseLog(Log* log) { misuseLog_ = log; }

  bool paused() const { return paused_; }
  // The system is ending the app: stop after this frame.
  bool terminating() const { return terminating_; }
  // True once after the system asked the app to free memory.
  bool TakeLowMemory() { return lowMemory_.exchange(false); }

 private:
  static int SDLCALL Watch(void* self, SDL_Event* event);
  void Pause(bool paused);

  std::recursive_mutex lock_;
  int frameDepth_ = 0;                    // under lock_: holds of the frame thread
  std::atomic<std::thread::id> frameThread_{};  // the thread holding lock_ for a frame
  Log* misuseLog_ = nullptr;
  PauseHandler onPause_;
  bool paused_ = false;  // under lock_
  std::atomic<bool> terminating_{false};
  std::atomic<bool> lowMemory_{false};
};

}  // namespace hp
