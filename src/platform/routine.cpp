#include "platform/routine.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/log.h"

namespace hp {

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

coro::coroutine_handle<> Routine::await_suspend(coro::coroutine_handle<promise_type> caller) noexcept {
  promise_type& child = handle_.promise();
  child.task = caller.promise().task;
  child.caller = caller;
  if (child.task) child.task->leaf = handle_;
  return handle_;
}

coro::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  RoutineTask* task = p.task;
  if (p.caller && task && !task->finished) {
    task->leaf = p.caller;
    return p.caller;
  }
  if (task) task->finished = true;
  return coro::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  if (!task) return;
  try {
    throw;
  } catch (const std::exception& e) {
    task->error = e.what();
  } catch (...) {
    task->error = "unknown exception";
  }
  // The whole routine ends where it failed; callers up the chain do not resume.
  task->finished = true;
}

void Routine::promise_type::WaitAwaiter::await_suspend(Handle h) const noexcept {
  RoutineTask* task = h.promise().task;
  if (!task) return;
  task->wait = kind;
  task->leaf = h;
  task->frame = task->clock->frame;
  task->pass = task->clock->pass;
  task->until = task->clock->now + seconds;
}

Scheduler::~Scheduler() {
  // Frames are destroyed outermost first; nested routines die with their callers.
  for (auto& t : tasks_)
    if (t->root) t->root.destroy();
}

std::uint64_t Scheduler::Start(const Component* owner, Routine routine) {
  auto task = std::make_unique<RoutineTask>();
  task->root = routine.Release();
  if (!task->root) return 0;
  task->owner = owner;
  task->id = nextId_++;
  task->clock = &clock_;
  task->leaf = task->root;
  task->root.promise().task = task.get();
  task->frame = clock_.frame;
  task->pass = clock_.pass;
  RoutineTask& ref = *task;
  tasks_.push_back(std::move(task));
  RunTask(ref);
  if (ref.finished || ref.killed) {
    Sweep();
    return 0;
  }
  return ref.id;
}

void Scheduler::RunTask(RoutineTask& task) {
  runningStack_.push_back(&task);
  ++resumeDepth_;
  task.wait = RoutineTask::Wait::kNone;
  task.leaf.resume();
  --resumeDepth_;
  runningStack_.pop_back();
  if (!task.error.empty()) {
    log_.Warning("routine failed: " + task.error);
    task.error.clear();
  }
  if (task.killed && task.root) {
    task.root.destroy();
    task.root = {};
  }
}

void Scheduler::Kill(RoutineTask& task) {
  if (task.killed) return;
  task.killed = true;
  // A routine on the running stack is destroyed once it has suspended (see RunTask).
  if (std::find(runningStack_.begin(), runningStack_.end(), &task) != runningStack_.end()) return;
  if (task.root) {
    task.root.destroy();
    task.root = {};
  }
}

void Scheduler::Stop(std::uint64_t id) {
  for (auto& t : tasks_)
    if (t->id == id) Kill(*t);
}

void Scheduler::KillOwnedBy(const Component* owner, bool delayedCalls) {
  for (auto& t : tasks_)
    if (t->owner == owner) Kill(*t);
  if (!delayedCalls) return;
  for (auto& d : delayed_)
    if (d.owner == owner) d.cancelled = true;
}

void Scheduler::Resume(Phase phase) {
  ++clock_.pass;
  const std::uint64_t pass = clock_.pass;
  // Routines started during this pass are appended and seen by index, but their waits
  // were recorded in this pass, so they do not resume again until a later one.
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    RoutineTask& t = *tasks_[i];
    if (t.finished || t.killed) continue;
    bool due = false;
    switch (t.wait) {
      case RoutineTask::Wait::kSeconds:
        due = phase == Phase::kFrame && t.frame < clock_.frame && clock_.now + 1e-9 >= t.until;
        break;
      case RoutineTask::Wait::kFrame:
        due = phase == Phase::kFrame && t.frame < clock_.frame;
        break;
      case RoutineTask::Wait::kEndOfFrame:
        due = phase == Phase::kEndOfFrame && t.pass < pass;
        break;
      case RoutineTask::Wait::kFixedStep:
        due = phase == Phase::kFixedStep && t.pass < pass;
        break;
      case RoutineTask::Wait::kNone:
        break;
    }
    if (due) RunTask(t);
  }
  if (phase == Phase::kFrame) {
    for (std::size_t i = 0; i < delayed_.size(); ++i) {
      if (delayed_[i].cancelled) continue;
      if (delayed_[i].frame < clock_.frame && clock_.now + 1e-9 >= delayed_[i].at) {
        delayed_[i].cancelled = true;
        auto call = std::move(delayed_[i].call);
        log_.Guard([] { return "delayed call"; }, call);
      }
    }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [](const Delayed& d) { return d.cancelled; }),
                   delayed_.end());
  }
  Sweep();
}

void Scheduler::Sweep() {
  if (resumeDepth_ > 0) return;
  // A stable partition keeps the dead ones intact (remove_if would leave them moved-from).
  auto dead = std::stable_partition(tasks_.begin(), tasks_.end(), [](const std::unique_ptr<RoutineTask>& t) {
    return !t->finished && !t->killed;
  });
  for (auto it = dead; it != tasks_.end(); ++it)
    if ((*it)->root) (*it)->root.destroy();
  tasks_.erase(dead, tasks_.end());
}

void Scheduler::Invoke(const Component* owner, std::string name, double delay, std::function<void()> call) {
  delayed_.push_back({owner, std::move(name), clock_.now + delay, clock_.frame, std::move(call)});
}

void Scheduler::CancelInvoke(const Component* owner, const std::string& name) {
  for (auto& d : delayed_)
    if (d.owner == owner && (name.empty() || d.name == name)) d.cancelled = true;
}

bool Scheduler::IsInvoking(const Component* owner, const std::string& name) const {
  for (const auto& d : delayed_)
    if (!d.cancelled && d.owner == owner && (name.empty() || d.name == name)) return true;
  return false;
}

std::size_t Scheduler::RoutineCount() const {
  std::size_t n = 0;
  for (const auto& t : tasks_)
    if (!t->finished && !t->killed) ++n;
  return n;
}

bool Scheduler::Running(std::uint64_t id) const {
  for (const auto& t : tasks_)
    if (t->id == id) return !t->finished && !t->killed;
  return false;
}

}  // namespace hp
