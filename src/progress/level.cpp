#include "progress/level.h"

#include <string>

#include "level/level_keys.h"
#include "platform/engine.h"
#include "platform/level_map.h"
#include "platform/ui.h"
#include "progress/init_script.h"

namespace hp {

void Level::Start() {
  const SettingsStore& store = engine().settings();
  // By stars, as the map locks; level 1 has no level before it to wait for.
  if (number <= 1 || store.GetInt(StarsKey(number - 1)) >= 1) {
    if (GameObject* lock = lockimage.get()) lock->SetActive(false);
    if (UiLabel* l = label.get()) l->SetText(std::to_string(number));
  }
  const int stars = store.GetInt(StarsKey(number));
  for (int i = 1; i <= 3; ++i)
    if (GameObject* star = gameObject().Find("Star" + std::to_string(i))) star->SetActive(i <= stars);
}

void Level::StartLevel() {
  if (InitScript* store = InitScript::Instance.get()) store->OnLevelClicked(&gameObject(), LevelSelectedArgs{number});
}

}  // namespace hp
