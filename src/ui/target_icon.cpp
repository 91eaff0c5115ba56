/*
 * Picks the goal's picture by index: on the map from the store's currentTarget, elsewhere, or
 * without a store, from LevelData::mode. An index outside targets leaves the sprite as it is.
 */
#include "ui/target_icon.h"

#include "level/level_data.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "progress/init_script.h"

namespace hp {

void TargetIcon::GetTarget() {
  const InitScript* store = InitScript::Instance.get();
  const int goal = engine().ActiveSceneName() == "map" && store ? int(store->currentTarget) : int(LevelData::mode);
  if (goal >= 0 && std::size_t(goal) < targets.size()) SetIcon(goal);
}

void TargetIcon::SetIcon(int num) {
  if (num < 0 || std::size_t(num) >= targets.size()) return;
  if (UiImage* image = gameObject().GetComponent<UiImage>()) image->SetSprite(targets[std::size_t(num)]);
}

}  // namespace hp
