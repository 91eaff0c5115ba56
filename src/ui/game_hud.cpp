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
    const int n = c ? std::clamp(c->TargetCounter, 0, 6) : 0;
    t->text = std::to_string(n) + "/6";
  }
}

}  // namespace hp
