/*
 * Polls the move limit, score and target counts into one snapshot per Update, and compares it with
 * the last one shown before touching the widgets. The mode is part of the snapshot, so a change of
 * mode alone also refreshes the target text and icon.
 */
#include "ui/game_hud.h"

#include <algorithm>
#include <string>

#include "level/level_data.h"
#include "play/main_script.h"
#include "platform/ui.h"

namespace hp {

void GameHud::Update() {
  const mainscript* c = mainscript::Instance.get();
  // Without a mainscript instance both target counts read 0.
  const Shown now{int(LevelData::LimitAmount()), mainscript::score, c ? c->TargetCounter1() : 0,
                  c ? c->TotalTargets : 0, int(LevelData::mode)};
  // Numbers that did not change are not formatted again.
  if (now == shown_) return;
  shown_ = now;
  if (UiLabel* m = moves.get()) m->SetText(std::to_string(now.moves));
  if (UiLabel* s = score.get()) s->SetText(std::to_string(now.score));
  if (UiLabel* t = targets.get()) {
    switch (LevelData::mode) {
      // Clamped, so a count of 7 still reads "6/6".
      case ModeGame::Vertical: t->SetText(std::to_string(std::clamp(now.got, 0, 6)) + "/6"); break;
      case ModeGame::Rounded: t->SetText(std::to_string(std::clamp(now.got, 0, 1)) + "/1"); break;
      case ModeGame::Animals: t->SetText(std::to_string(now.got) + "/" + std::to_string(now.total)); break;
    }
  }
  if (UiImage* icon = targetIcon.get()) {
    switch (LevelData::mode) {
      case ModeGame::Vertical: icon->SetSprite("target_star"); break;
      case ModeGame::Rounded: icon->SetSprite("bubble_centerball"); break;
      case ModeGame::Animals: icon->SetSprite("bubble_animal"); break;
    }
  }
}

}  // namespace hp
