#include "platform/routine.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/log.h"

namespace hp {

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::await_suspend(Handle caller) noexcept {
  RoutineTask* task = caller.promise().task;
  if (!task) return false;  // only scheduled routines await others; this one never runs
  Handle child = Release();
  child.promise().task = task;
  if (!child.promise().owner) child.promise().owner = caller.promise().owner;
  task->frames.push_back(child);
  task->resumeAgain = true;
  return true;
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
  RoutineTask* waiting = h.promise().task;
  if (!waiting) return;
  waiting->wait = kind;
  waiting->frame = waiting->clock->frame;
  waiting->pass = waiting->clock->pass;
  waiting->until = waiting->clock->now + seconds;
}

namespace {

void DestroyFrames(RoutineTask& task, std::size_t from) {
  while (task.frames.size() > from) {
    task.frames.back().destroy();
    task.frames.pop_back();
  }
}

}  // namespace

Scheduler::~Scheduler() {
  for (auto& t : tasks_) DestroyFrames(*t, 0);
}

std::uint64_t Scheduler::Start(const Component* owner, Routine routine) {
  Routine::Handle root = routine.Release();
  if (!root) return 0;
  auto task = std::make_unique<RoutineTask>();
  task->owner = owner;
  task->id = nextId_++;
  task->clock = &clock_;
  task->frames.push_back(root);
  root.promise().task = task.get();
  if (!root.promise().owner) root.promise().owner = owner;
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
  // The trampoline: resume the top frame; when it awaited a new routine or returned to its
  // caller, go round again instead of transferring control from inside the coroutine.
  for (;;) {
    task.resumeAgain = false;
    task.frames.back().resume();
    if (task.finished || task.killed || task.cutAt != SIZE_MAX) break;
    if (task.frames.back().done()) {
      task.frames.back().destroy();
      task.frames.pop_back();
      if (task.frames.empty()) {
        task.finished = true;
        break;
      }
      continue;
    }
    if (!task.resumeAgain) break;
  }
  --resumeDepth_;
  runningStack_.pop_back();
  if (!task.error.empty()) {
    log_.Warning("routine failed: " + task.error);
    task.error.clear();
  }
  if (task.killed || task.finished) {
    DestroyFrames(task, 0);
  } else if (task.cutAt != SIZE_MAX) {
    const std::size_t from = task.cutAt;
    task.cutAt = SIZE_MAX;
    Cut(task, from);
  }
}

bool Scheduler::IsRunning(const RoutineTask& task) const {
  return std::find(runningStack_.begin(), runningStack_.end(), &task) != runningStack_.end();
}

void Scheduler::Kill(RoutineTask& task) {
  if (task.killed) return;
  task.killed = true;
  // A task on the running stack is destroyed once it has suspended (see RunTask).
  if (!IsRunning(task)) DestroyFrames(task, 0);
}

void Scheduler::Cut(RoutineTask& task, std::size_t from) {
  if (from == 0) {
    Kill(task);
    return;
  }
  if (IsRunning(task)) {
    task.cutAt = std::min(task.cutAt, from);
    return;
  }
  DestroyFrames(task, from);
  // The caller waits for the next frame, as after any wait, and then goes on.
  task.wait = RoutineTask::Wait::kFrame;
  task.frame = clock_.frame;
  task.pass = clock_.pass;
}

void Scheduler::Stop(std::uint64_t id) {
  for (auto& t : tasks_)
    if (t->id == id) Kill(*t);
}

void Scheduler::KillOwnedBy(const Component* owner, bool delayedCalls) {
  for (auto& t : tasks_) {
    if (t->killed || t->finished) continue;
    if (t->owner == owner) {
      Kill(*t);
      continue;
    }
    // Frames of this owner awaited by another component's routine end too.
    for (std::size_t i = 0; i < t->frames.size(); ++i)
      if (t->frames[i].promise().owner == owner) {
        Cut(*t, i);
        break;
      }
  }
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
  for (auto it = dead; it != tasks_.end(); ++it) DestroyFrames(**it, 0);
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
