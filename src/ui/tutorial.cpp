#include "ui/tutorial.h"

#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace hp {

namespace {
constexpr int kPagedLevels[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 15, 17, 26, 41};
}

int Tutorial::PageOf(int level) {
  for (int i = 0; i < int(std::size(kPagedLevels)); ++i)
    if (kPagedLevels[i] == level) return i;
  return -1;
}

int Tutorial::PageUpTo(int level) {
  int page = 0;
  for (int i = 0; i < int(std::size(kPagedLevels)); ++i)
    if (kPagedLevels[i] <= level) page = i;
  return page;
}

void Tutorial::Show(int page) {
  if (page < 0) return;
  const auto i = std::size_t(page);
  if (UiLabel* l = label.get(); l && i < labels.size()) l->SetTerm(labels[i]);
  if (UiImage* p = picture.get(); p && i < pictures.size()) {
    p->SetSprite(pictures[i]);
    // A drawn scene is 4:3; a bubble stays round.
    if (UiRect* r = p->gameObject().GetComponent<UiRect>())
      r->SetSize(pictures[i].rfind("help_", 0) == 0 ? Vec2{256, 192} : Vec2{150, 150});
  }
}

void Tutorial::Start() {
  Engine& e = engine();
  // The map and the menu have no level in play: the chosen one tells.
  if (e.ActiveSceneName() != "game") {
    Show(PageUpTo(e.settings().GetInt("OpenLevel")));
    return;
  }
  const mainscript* m = mainscript::Instance.get();
  const int page = PageOf(m ? m->currentLevel : 0);
  if (page < 0) {
    // Nothing new here; the goal panel beneath starts play when it closes.
    gameObject().SetActive(false);
    return;
  }
  Show(page);
}

}  // namespace hp
