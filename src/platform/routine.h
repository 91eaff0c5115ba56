#pragma once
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

// A coroutine the engine resumes between frames. It starts when handed to
// Component::StartRoutine (running to its first wait at once) or when another routine
// awaits it (the caller resumes when it ends).
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine runs it nested inside the caller.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> caller) noexcept;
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

struct RoutineTask {
  enum class Wait { kNone, kSeconds, kFrame, kEndOfFrame, kFixedStep };
  Wait wait = Wait::kNone;
  double until = 0;        // for kSeconds
  std::uint64_t frame = 0; // frame in which the wait began
  std::uint64_t pass = 0;  // resume pass in which the wait began
  Routine::Handle root;
  coro::coroutine_handle<> leaf;
  const Component* owner = nullptr;
  std::uint64_t id = 0;
  bool finished = false;
  bool killed = false;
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
  coro::coroutine_handle<> caller;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  coro::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    coro::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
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

  std::size_t RoutineCount() const;
  bool Running(std::uint64_t id) const;

 private:
  void RunTask(RoutineTask& task);
  void Kill(RoutineTask& task);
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
