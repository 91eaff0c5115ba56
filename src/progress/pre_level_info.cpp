/*
 * Fills in the pre-level menu on enable; the title does not depend on the mode, so it is written
 * before the mode is checked.
 */
#include "progress/pre_level_info.h"

#include "level/level_keys.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "progress/init_script.h"

namespace hp {

void PreLevelInfo::OnEnable() {
  Engine& e = engine();
  if (UiLabel* t = title.get())
    t->SetText(e.localization().Translate(titleTerm) + " " + std::to_string(e.settings().GetInt(key::kOpenLevel)));
  const InitScript* store = InitScript::Instance.get();
  const int mode = store ? int(store->currentTarget) : 0;
  // The mode indexes both arrays: outside 0 to 2, the goal's text and picture stay as they were.
  if (mode < 0 || mode >= int(goalTerms.size())) return;
  if (UiLabel* g = goal.get()) g->SetTerm(goalTerms[std::size_t(mode)]);
  if (UiImage* p = picture.get()) p->SetSprite(goalPictures[std::size_t(mode)]);
}

}  // namespace hp
