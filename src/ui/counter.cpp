/*
 * Shows one polled value on a label. Start turns the object's name into a kind once, and Update
 * then reads that kind's source every frame, from the level data, the running play, the settings
 * or the store. The last value shown is kept in shown_, joined by shownTotal_ for the target, so
 * the label is written only on a change. The goal's description compares translation terms
 * instead.
 */
#include "ui/counter.h"

#include <algorithm>
#include <string_view>

#include "level/level_data.h"
#include "level/level_keys.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/ui.h"
#include "progress/init_script.h"
#include "ui/sound_base.h"
#include "ui/warning_pulse.h"

namespace hp {

std::string Counter::GetPlus(int boostCount) { return boostCount <= 0 ? "+" : std::to_string(boostCount); }

// Never returns null: callers test the first character to tell a goal from none.
const char* Counter::GoalTerm(int goal) {
  switch (goal) {
    case 0: return "clear_bubbles";
    case 1: return "rescue_fm";
    // A rescue level says what it asks for too.
    case 2: return "rescue_animals";
    default: return "";
  }
}

// Both sources are cast to int so that GoalTerm can serve either. On the map without a store, the
// level's mode is used instead.
int Counter::Goal() const {
  const InitScript* store = InitScript::Instance.get();
  return engine().ActiveSceneName() == "map" && store ? int(store->currentTarget) : int(LevelData::mode);
}

std::string Counter::GetTarget() const {
  const char* term = GoalTerm(Goal());
  return *term ? engine().localization().Translate(term) : std::string();
}

void Counter::Start() {
  // A label on the same object replaces the one set before; without one, the earlier reference
  // stays.
  if (UiLabel* l = gameObject().GetComponent<UiLabel>()) label = l->SelfRef<UiLabel>();
  const std::string& name = gameObject().name();
  struct Named {
    std::string_view name;
    Kind kind;
  };
  static constexpr Named kNames[] = {{"Moves", Kind::kMoves},        {"Scores", Kind::kScore},
                                     {"Score", Kind::kScore},        {"Level", Kind::kLevel},
                                     {"Target", Kind::kTarget},      {"Lifes", Kind::kLifes},
                                     {"Gems", Kind::kGems},          {"5BallsBoost", Kind::kFive},
                                     {"ColorBallBoost", Kind::kColor}, {"FireBallBoost", Kind::kFire},
                                     {"TargetDescription", Kind::kDescription}};
  // A name outside the table leaves kNone, and Update then does nothing.
  for (const Named& n : kNames)
    if (name == n.name) kind_ = n.kind;
}

void Counter::ShowNumber(long long value) {
  // shown_ starts at -1, so a first value of 0 still reaches the label.
  if (value == shown_) return;
  shown_ = value;
  if (UiLabel* l = label.get()) l->SetText(std::to_string(value));
}

// Compares the count rather than the text: going from 2 to 0 changes the label from "2" to "+".
void Counter::ShowCount(int owned) {
  if (owned == shown_) return;
  shown_ = owned;
  if (UiLabel* l = label.get()) l->SetText(GetPlus(owned));
}

// Runs every frame, so the warning must not restart its sound each time. With kWarningMoves at 5,
// 6 moves left is quiet and 5 warns, but only in the Playing state.
void Counter::UpdateMoves() {
  ShowNumber((long long)LevelData::LimitAmount());
  UiLabel* l = label.get();
  if (!l) return;
  const bool warning = LevelData::LimitAmount() <= kWarningMoves && GamePlay::GameStatus() == GameState::Playing;
  if (!warning) {
    // Leaving the warning, by gaining moves or by leaving Playing, lets the sound come again next
    // time.
    warned_ = false;
    return;
  }
  // Once red, the label stays red for the level.
  l->SetColor(Color{1, 0, 0, 1});
  WarningPulse* pulse = gameObject().GetComponent<WarningPulse>();
  // A running pulse is left to finish; the first frame after it ends starts it again, with the
  // sound, while the warning holds.
  if (pulse && pulse->isPlaying()) return;
  // The sound comes with each start of the pulse; without one, once a warning.
  if (!pulse && warned_) return;
  warned_ = true;
  if (pulse) pulse->Play();
  if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->alert);
}

void Counter::Update() {
  const InitScript* store = InitScript::Instance.get();
  UiLabel* l = label.get();
  // Without a label no kind has anything to do, and the cases below use it unchecked.
  if (!l) return;
  switch (kind_) {
    case Kind::kNone: return;
    case Kind::kMoves: UpdateMoves(); return;
    case Kind::kScore: ShowNumber(mainscript::score); return;
    case Kind::kLevel: ShowNumber(engine().settings().GetInt("OpenLevel")); return;
    case Kind::kLifes:
      if (InitScript* s = InitScript::Instance.get()) ShowNumber(s->GetLife());
      return;
    case Kind::kGems: ShowNumber(InitScript::Gems); return;
    case Kind::kTarget: {
      const mainscript* m = mainscript::Instance.get();
      // Without a running play both numbers are 0.
      const int got = m ? m->TargetCounter1() : 0;
      const int total = m ? m->TotalTargets : 0;
      long long v = got;
      long long of = total;
      switch (LevelData::mode) {
        // The score of targets is capped for display: 8 reached shows "6/6" here and "1/1" in
        // Rounded, while Animals shows its own numbers uncapped.
        case ModeGame::Vertical: v = std::max(std::min(got, 6), 0); of = 6; break;
        case ModeGame::Rounded: v = std::max(std::min(got, 1), 0); of = 1; break;
        case ModeGame::Animals: break;
      }
      // Either part can change alone, so both must match to skip the write.
      if (v == shown_ && of == shownTotal_) return;
      shown_ = v;
      shownTotal_ = of;
      l->SetText(std::to_string(v) + "/" + std::to_string(of));
      return;
    }
    case Kind::kFive: ShowCount(store ? store->FiveBallsBoost : 0); return;
    case Kind::kColor: ShowCount(store ? store->ColorBallBoost : 0); return;
    case Kind::kFire: ShowCount(store ? store->FireBallBoost : 0); return;
    case Kind::kDescription:
      // The label follows the language by itself once it holds the goal's term.
      if (const char* term = GoalTerm(Goal()); l->term() != term) {
        // A goal without a term clears the text rather than asking for an empty term.
        if (*term)
          l->SetTerm(term);
        else
          l->SetText("");
      }
      return;
  }
}

}  // namespace hp
