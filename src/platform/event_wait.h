#pragma once
#include <chrono>
#include <functional>

struct SDL_Window;

namespace hp {

// Asking the display server for events costs a system call and its locks every frame, even
// when nothing came. Where the window's connection to the server can be watched (X11), the
// loop's sleep between frames watches it and takes in whatever arrives there; a frame then
// asks the server itself only when that may be needed: after it presented (replies read then
// can bring events along), every kAskEvery for what arrives by other ways (signals, the input
// method), and always where there is no connection to watch.
class EventWait {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kAskEvery{250};
  static constexpr int kMaxTakesPerSleep = 64;

  // Watches `fd` (none when negative); `takeIn` reads what reached it into the event queue.
  EventWait(int fd, std::function<void()> takeIn);
  // The connection of SDL's X11 window, taken in by SDL's own pump; none elsewhere.
  static EventWait ForWindow(SDL_Window* window);

  // Sleeps until `until`, taking in what reaches the connection meanwhile. A connection that
  // fails is no longer watched.
  void SleepUntil(Clock::time_point until);
  // Whether a frame at `now` must ask the server itself, and that it did.
  bool AskDue(Clock::time_point now) const;
  void Asked(Clock::time_point now);
  void Presented() { askDue_ = true; }
  bool watching() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::function<void()> takeIn_;
  bool askDue_ = true;
  Clock::time_point lastAsked_{};
};

}  // namespace hp
