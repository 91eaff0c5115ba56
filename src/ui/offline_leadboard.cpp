/*
 * Reads the open level's stored score each time the panel is enabled and blanks the label when it
 * is disabled.
 */
#include "ui/offline_leadboard.h"

#include <string>

#include "level/level_keys.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace hp {

void Offlineleadboard::OnEnable() {
  GameObject* score = gameObject().Find("Score");
  UiLabel* l = score ? score->GetComponent<UiLabel>() : nullptr;
  if (!l) return;
  // Kept so that OnDisable clears this label without another search.
  label = l->SelfRef<UiLabel>();
  const SettingsStore& store = engine().settings();
  l->SetText(std::to_string(store.GetInt(ScoreKey(store.GetInt("OpenLevel")))));
}

void Offlineleadboard::OnDisable() {
  if (UiLabel* l = label.get()) l->SetText("");
}

}  // namespace hp
