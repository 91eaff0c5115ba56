/*
 * Gives lives back over time, including time spent away, and shows the countdown. While startTimer
 * is false and lives are short, Update calls CheckPassedTime, which credits the wall-clock time
 * since DateOfExit; after that TimeCount takes off frame time. Pausing and disabling stamp
 * DateOfExit, while resuming and enabling clear startTimer so that the gap gets credited. The
 * countdown and the lives are InitScript statics, so they outlast this component.
 */
#include "progress/lifes_add_counter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "platform/wall_clock.h"
#include "progress/init_script.h"

namespace hp {
namespace {

// Year 1, 1 January, 00:00:00 UTC: an exit time this early was never really set.
constexpr WallTime kEarliest = -62135596800;

}  // namespace

void LIFESAddCounter::OnEnable() {
  startTimer = false;  // the first frame credits the time since the exit time
  // InitScript's OnDisable reads this flag: without it, leaving the scene named "game" would not
  // store a new exit time.
  if (InitScript* store = InitScript::Instance.get()) store->lifeTimerHere = true;
}

void LIFESAddCounter::Start() {
  if (UiLabel* label = gameObject().GetComponent<UiLabel>()) text = label->SelfRef<UiLabel>();
}

void LIFESAddCounter::Update() {
  // The frame that credits the time away counts no frame time besides: the wall clock's
  // elapsed time holds it already.
  if (!startTimer && InitScript::Lifes < InitScript::CapOfLife)
    startTimer = CheckPassedTime();
  else if (startTimer)
    TimeCount(engine().deltaTime());
  Show();
}

void LIFESAddCounter::OnApplicationPause(bool paused) {
  if (paused)
    InitScript::DateOfExit = WallTimeText(engine().wallClock());
  else
    startTimer = false;  // the next frame credits the time in the background
}

void LIFESAddCounter::OnDisable() { InitScript::DateOfExit = WallTimeText(engine().wallClock()); }

bool LIFESAddCounter::CheckPassedTime() {
  Engine& e = engine();
  e.log().Info("DateOfExit " + InitScript::DateOfExit);
  const WallTime now = e.wallClock().Now();
  std::optional<WallTime> exit = ParseWallTime(InitScript::DateOfExit);
  if (!InitScript::DateOfExit.empty() && !exit)
    e.log().Info("the exit time '" + InitScript::DateOfExit + "' cannot be read; it counts as now");
  if (!exit || *exit <= kEarliest) {
    InitScript::DateOfExit = WallTimeText(e.wallClock());
    exit = now;
  }
  const double elapsed = double(now - *exit);
  InitScript* store = InitScript::Instance.get();
  // Time enough for all missing lives refills them at once: with a cap of 5 and 3 lives left, that
  // takes more than two full intervals. The false result keeps the timer off, as nothing is left
  // to count.
  if (elapsed > double(TotalTimeForRestLife) * (InitScript::CapOfLife - InitScript::Lifes)) {
    if (store) store->RestoreLifes();
    InitScript::RestLifeTimer = 0;
    return false;
  }
  TimeCount(float(elapsed));
  return true;
}

void LIFESAddCounter::TimeCount(float tick) {
  if (InitScript::RestLifeTimer <= 0) ResetTimer();
  // The upper limit matters when the clock was set back: elapsed is then negative, and the
  // subtraction would push the countdown past a full interval.
  InitScript::RestLifeTimer = std::min(InitScript::RestLifeTimer - tick, TotalTimeForRestLife);
  // A life arrives with one second or less to go, not at zero.
  if (InitScript::RestLifeTimer <= 1 && InitScript::Lifes < InitScript::CapOfLife) {
    if (InitScript* store = InitScript::Instance.get()) store->AddLife(1);
    ResetTimer();
  }
}

void LIFESAddCounter::ResetTimer() { InitScript::RestLifeTimer = TotalTimeForRestLife; }

void LIFESAddCounter::Show() {
  UiLabel* label = text.get();
  if (!label) return;
  if (InitScript::Lifes >= InitScript::CapOfLife) {
    if (shown_ == -1) return;
    shown_ = -1;
    label->SetTerm("FULL");  // in the player's language
    return;
  }
  if (!label->enabled()) label->SetEnabled(true);
  const float left = std::max(InitScript::RestLifeTimer, 0.0f);
  const int minutes = int(std::floor(left / 60));
  const int seconds = int(std::floor(left - float(minutes) * 60));
  // With 125.7 seconds left the label reads 02:05 and shown_ holds 125, so the text is rewritten
  // only when the visible second changes; -1 stands for the full state.
  if (minutes * 60 + seconds == shown_) return;
  shown_ = minutes * 60 + seconds;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
  label->SetText(buffer);
}

}  // namespace hp
