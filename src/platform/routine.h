#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/coro.h"

namespace hp {

class Component;
class Log;

// What a routine can wait for.
struct WaitForSeconds {
  double seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct NextFixedStep {};

struct RoutineTask;

// The component a routine's frame belongs to: the object of a member coroutine, when it is a
// component. Resolved where the coroutine is defined, so the class is complete there.
inline const Component* RoutineOwnerOf(const Component* c) { return c; }
inline const Component* RoutineOwnerOf(const void*) { return nullptr; }

// A coroutine the engine resumes between frames. It starts when handed to
// Component::StartRoutine (running to its first wait at once) or when another routine
// awaits it (the caller resumes when it ends). A frame ends with the component it belongs
// to, also while someone else's routine awaits it; that caller then goes on at its next
// frame as if the awaited routine had returned.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine();

  // Awaiting hands the frame to the caller's task, which resumes it at once. No handle is
  // returned from await_suspend: the scheduler's loop resumes the next frame, so no
  // coroutine relies on tail calls (WebAssembly has none by default).
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  bool await_suspend(Handle caller) noexcept;
  void await_resume() const noexcept {}

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// One started routine: its stack of frames, the root first and the one running last.
struct RoutineTask {
  enum class Wait { kNone, kSeconds, kFrame, kEndOfFrame, kFixedStep };
  Wait wait = Wait::kNone;
  double until = 0;        // for kSeconds
  std::uint64_t frame = 0; // frame in which the wait began
  std::uint64_t pass = 0;  // resume pass in which the wait began
  std::vector<Routine::Handle> frames;
  const Component* owner = nullptr;  // the component that started it
  std::uint64_t id = 0;
  bool finished = false;
  bool killed = false;
  bool resumeAgain = false;              // a frame was pushed: the loop resumes it now
  std::size_t cutAt = SIZE_MAX;          // frames from here on end once the task suspends
  std::string error;
  struct Clock* clock = nullptr;
};

// The scheduler's view of time, shared with waiting routines.
struct Clock {
  double now = 0;
  std::uint64_t frame = 0;
  std::uint64_t pass = 0;
};

struct Routine::promise_type {
  RoutineTask* task = nullptr;
  const Component* owner = nullptr;

  promise_type() = default;
  // A member coroutine receives its object first.
  template <class Self, class... Args>
  explicit promise_type(Self& self, const Args&...) : owner(RoutineOwnerOf(&self)) {}

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  coro::suspend_always initial_suspend() noexcept { return {}; }
  // Suspends for good; the scheduler sees the frame done and resumes its caller.
  coro::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  struct WaitAwaiter {
    RoutineTask::Wait kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) const noexcept;
    void await_resume() const noexcept {}
  };
  WaitAwaiter await_transform(WaitForSeconds w) { return {RoutineTask::Wait::kSeconds, w.seconds}; }
  WaitAwaiter await_transform(NextFrame) { return {RoutineTask::Wait::kFrame, 0}; }
  WaitAwaiter await_transform(EndOfFrame) { return {RoutineTask::Wait::kEndOfFrame, 0}; }
  WaitAwaiter await_transform(NextFixedStep) { return {RoutineTask::Wait::kFixedStep, 0}; }
  Routine&& await_transform(Routine&& r) { return static_cast<Routine&&>(r); }
};

// Owns every running routine and delayed call; resumes them at the points of the frame.
class Scheduler {
 public:
  enum class Phase { kFixedStep, kFrame, kEndOfFrame };

  explicit Scheduler(Log& log) : log_(log) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  std::size_t RoutineCount() const;
  bool Running(std::uint64_t id) const;

 private:
  // Routines and delayed calls are started through their owning Component; the engine
  // drives the clock and the resume points.
  friend class Component;
  friend class Engine;

  Clock& clock() { return clock_; }

  // Runs the routine to its first wait; returns an id for Stop (0 when it already ended).
  std::uint64_t Start(const Component* owner, Routine routine);
  void Stop(std::uint64_t id);
  void Resume(Phase phase);
  // Ends every routine (and, unless told otherwise, every delayed call) of the owner;
  // they never run again.
  void KillOwnedBy(const Component* owner, bool delayedCalls = true);

  void Invoke(const Component* owner, std::string name, double delay, std::function<void()> call);
  void CancelInvoke(const Component* owner, const std::string& name);  // empty name: all
  bool IsInvoking(const Component* owner, const std::string& name) const;

  void RunTask(RoutineTask& task);
  void Kill(RoutineTask& task);
  // Ends the frames from `from` on (deepest first); the one below goes on next frame.
  void Cut(RoutineTask& task, std::size_t from);
  bool IsRunning(const RoutineTask& task) const;
  void Sweep();

  struct Delayed {
    const Component* owner;
    std::string name;
    double at;
    std::uint64_t frame;
    std::function<void()> call;
    bool cancelled = false;
  };

  Log& log_;
  Clock clock_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  std::vector<Delayed> delayed_;
  std::vector<RoutineTask*> runningStack_;
  std::uint64_t nextId_ = 1;
  int resumeDepth_ = 0;
};

}  // namespace hp
