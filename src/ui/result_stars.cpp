/*
 * Repaints the three star images from the running level's star count; without a mainscript, all
 * show as unearned.
 */
#include "ui/result_stars.h"

#include "play/main_script.h"
#include "platform/ui.h"

namespace hp {

void ResultStars::OnEnable() {
  const mainscript* m = mainscript::Instance.get();
  const int earned = m ? m->stars : 0;
  for (int i = 0; i < 3; ++i)
    if (UiImage* star = stars[std::size_t(i)].get()) star->SetSprite(i < earned ? "star_on" : "star_off");
}

}  // namespace hp
