#include "ui/game_hud.h"

#include <algorithm>
#include <string>

#include "level/level_data.h"
#include "play/main_script.h"
#include "platform/ui.h"

namespace hp {

void GameHud::Update() {
  if (UiLabel* m = moves.get()) m->SetText(std::to_string(int(LevelData::LimitAmount())));
  if (UiLabel* s = score.get()) s->SetText(std::to_string(mainscript::score));
  if (UiLabel* t = targets.get()) {
    const mainscript* c = mainscript::Instance.get();
    const int got = c ? c->TargetCounter1() : 0;
    switch (LevelData::mode) {
      case ModeGame::Vertical: t->SetText(std::to_string(std::clamp(got, 0, 6)) + "/6"); break;
      case ModeGame::Rounded: t->SetText(std::to_string(std::clamp(got, 0, 1)) + "/1"); break;
      case ModeGame::Animals: t->SetText(std::to_string(got) + "/" + std::to_string(c ? c->TotalTargets : 0)); break;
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
