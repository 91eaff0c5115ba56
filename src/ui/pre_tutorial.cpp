/*
 * Prepares the goal panel on enable and hands over to play on Stop. The two swish sounds frame it:
 * the first on opening, the second on closing.
 */
#include "ui/pre_tutorial.h"

#include "level/level_data.h"
#include "level/level_keys.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "ui/sound_base.h"
#include "ui/tutorial.h"

namespace hp {

void PreTutorial::OnEnable() {
  GameObject& self = gameObject();
  // A picture found here replaces the reference; otherwise one set earlier is used.
  if (GameObject* picture = self.Find("Picture"))
    if (UiImage* i = picture->GetComponent<UiImage>()) image = i->SelfRef<UiImage>();
  const auto mode = std::size_t(LevelData::mode);
  if (UiImage* i = image.get(); i && mode < pictures.size()) i->SetSprite(pictures[mode]);
  if (SoundBase* s = SoundBase::Instance.get(); s && !s->swish.empty()) s->PlayOneShot(s->swish[0]);
  // The help page of a level met for the first time.
  Engine& e = engine();
  const mainscript* m = mainscript::Instance.get();
  const int level = m ? m->currentLevel : 0;
  // A negative page means the level has no help, and 0 stored stars means it is not yet won. Both
  // are checked before the page is searched for.
  if (Tutorial::PageOf(level) >= 0 && e.settings().GetInt(StarsKey(level)) == 0)
    if (GameObject* canvas = e.Find("Canvas"))
      if (GameObject* help = canvas->Find("Tutorial")) help->SetActive(true);
}

void PreTutorial::Stop() {
  // The second swish needs two entries; play starts even when it is missing.
  if (SoundBase* s = SoundBase::Instance.get(); s && s->swish.size() > 1) s->PlayOneShot(s->swish[1]);
  GamePlay::SetGameStatus(GameState::Playing);
  gameObject().SetActive(false);
}

}  // namespace hp
