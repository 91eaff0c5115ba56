#include "ui/game_hud.h"

#include <algorithm>
#include <string>

#include "level/level_data.h"
#include "play/main_script.h"
#include "platform/ui.h"

namespace hp {

void GameHud::Update() {
  if (UiLabel* m = moves.get()) m->text = std::to_string(int(LevelData::LimitAmount()));
  if (UiLabel* s = score.get()) s->text = std::to_string(mainscript::score);
  if (UiLabel* t = targets.get()) {
    const mainscript* c = mainscript::Instance.get();
    const int got = c ? c->TargetCounter1() : 0;
    switch (LevelData::mode) {
      case ModeGame::Vertical: t->text = std::to_string(std::clamp(got, 0, 6)) + "/6"; break;
      case ModeGame::Rounded: t->text = std::to_string(std::clamp(got, 0, 1)) + "/1"; break;
      case ModeGame::Animals: t->text = std::to_string(got) + "/" + std::to_string(c ? c->TotalTargets : 0); break;
    }
  }
  if (UiImage* icon = targetIcon.get()) {
    switch (LevelData::mode) {
      case ModeGame::Vertical: icon->sprite = "target_star"; break;
      case ModeGame::Rounded: icon->sprite = "bubble_centerball"; break;
      case ModeGame::Animals: icon->sprite = "bubble_animal"; break;
    }
  }
}

}  // namespace hp
