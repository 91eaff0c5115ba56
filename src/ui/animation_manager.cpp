/*
 * Toggles a menu object between hidden and shown. In the "game" scene the play state follows it:
 * Pause once the menu opens, WaitAfterClose once it closes.
 */
#include "ui/animation_manager.h"

#include <string>

#include "play/game_play.h"
#include "platform/engine.h"
#include "ui/sound_base.h"

namespace hp {

void AnimationManager::ShowSettings(GameObject* menu) {
  Engine& e = engine();
  if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->click);
  if (!menu) return;
  const bool inPlay = e.ActiveSceneName() == "game";
  if (menu->activeSelf()) {
    menu->SetActive(false);
    if (inPlay) {
      // Logged before the state changes, so this names the state being left.
      e.log().Info(std::string("[pause-off] state -> ") + GameStateName(GamePlay::GameStatus()));
      GamePlay::SetGameStatus(GameState::WaitAfterClose);
    }
    return;
  }
  if (inPlay) {
    GamePlay::SetGameStatus(GameState::Pause);
    e.log().Info(std::string("[pause-on] state -> ") + GameStateName(GamePlay::GameStatus()));
  }
  menu->SetActive(true);
}

}  // namespace hp
