#include "platform/event_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <thread>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <poll.h>

#include <cerrno>
#include <ctime>
#endif

namespace hp {

EventWait::EventWait(int fd, std::function<void()> takeIn) : fd_(fd), takeIn_(std::move(takeIn)) {
#if !defined(__linux__) || defined(__EMSCRIPTEN__)
  fd_ = -1;  // nothing here to wait on a connection and a time at once
#endif
}

EventWait EventWait::ForWindow(SDL_Window* window) {
  int fd = -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
    fd = ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
  return EventWait(fd, [] { SDL_PumpEvents(); });
}

void EventWait::SleepUntil(Clock::time_point until) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // A connection that stays readable however much is taken in would keep us awake.
  for (int takes = 0; fd_ >= 0 && takes < kMaxTakesPerSleep;) {
    const Clock::duration left = until - Clock::now();
    if (left <= Clock::duration::zero()) return;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{time_t(ns / 1000000000), long(ns % 1000000000)};
    pollfd p{fd_, POLLIN, 0};
    const int n = ppoll(&p, 1, &timeout, nullptr);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      fd_ = -1;  // a broken connection would wake us at once, forever
      break;
    }
    if (n > 0) {
      takeIn_();
      ++takes;
    }
  }
#endif
  std::this_thread::sleep_until(until);
}

bool EventWait::AskDue(Clock::time_point now) const { return fd_ < 0 || askDue_ || now - lastAsked_ >= kAskEvery; }

void EventWait::Asked(Clock::time_point now) {
  askDue_ = false;
  lastAsked_ = now;
}

}  // namespace hp
