/*
 * Refreshes the whole top bar from one snapshot. Update gathers the numbers, the mode and the
 * owned boosts each frame and compares them with the last snapshot. A difference in any of them
 * rewrites every widget that is set, so the parts shown always come from the same frame.
 */
#include "ui/game_hud.h"

#include <algorithm>
#include <string>

#include "level/level_data.h"
#include "play/main_script.h"
#include "platform/ui.h"
#include "progress/init_script.h"

namespace hp {

std::string GameHud::GetPlus(int boostCount) { return boostCount <= 0 ? "+" : std::to_string(boostCount); }

void GameHud::Update() {
  const mainscript* c = mainscript::Instance.get();
  const InitScript* store = InitScript::Instance.get();
  // Without a store the counts are 0, which the boost buttons show as "+".
  const std::array<int, 3> owned = store ? std::array<int, 3>{store->FiveBallsBoost, store->ColorBallBoost, store->FireBallBoost}
                                         : std::array<int, 3>{0, 0, 0};
  // The mode is part of the snapshot, so a change of mode alone still refreshes the picture and
  // the goal. The initial -1 boost counts differ from the zeros used without a store.
  const Shown now{int(LevelData::LimitAmount()), mainscript::score, c ? c->TargetCounter1() : 0,
                  c ? c->TotalTargets : 0, int(LevelData::mode), owned};
  // Numbers that did not change are not formatted again.
  if (now == shown_) return;
  shown_ = now;
  if (UiLabel* m = moves.get()) m->SetText(std::to_string(now.moves));
  if (UiLabel* s = score.get()) s->SetText(std::to_string(now.score));
  if (UiLabel* t = targets.get()) {
    switch (LevelData::mode) {
      // The count is held between 0 and the goal: 8 reached shows "6/6". Animals takes its total
      // from the play and is not capped.
      case ModeGame::Vertical: t->SetText(std::to_string(std::clamp(now.got, 0, 6)) + "/6"); break;
      case ModeGame::Rounded: t->SetText(std::to_string(std::clamp(now.got, 0, 1)) + "/1"); break;
      case ModeGame::Animals: t->SetText(std::to_string(now.got) + "/" + std::to_string(now.total)); break;
    }
  }
  // boostCounts must keep the order of owned: five balls, colour ball, fire ball.
  for (std::size_t i = 0; i < boostCounts.size(); ++i)
    if (UiLabel* count = boostCounts[i].get()) count->SetText(GetPlus(owned[i]));
  if (UiImage* icon = targetIcon.get()) {
    switch (LevelData::mode) {
      case ModeGame::Vertical: icon->SetSprite("target_star"); break;
      case ModeGame::Rounded: icon->SetSprite("bubble_centerball"); break;
      case ModeGame::Animals: icon->SetSprite("bubble_animal"); break;
    }
  }
  if (UiLabel* goal = targetDescription.get()) {
    switch (LevelData::mode) {
      case ModeGame::Vertical: goal->SetTerm("clear_bubbles"); break;
      case ModeGame::Rounded: goal->SetTerm("rescue_fm"); break;
      case ModeGame::Animals: goal->SetTerm("rescue_animals"); break;
    }
  }
}

}  // namespace hp
