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
    if (inPlay) {
      e.log().Info(std::string("[pause-off] state -> ") + GameStateName(GamePlay::GameStatus()));
      GamePlay::SetGameStatus(GameState::WaitAfterClose, menu);
      // A pause this menu did not make is not its to end: it stays up over that pause.
      if (GamePlay::GameStatus() == GameState::Pause) return;
    }
    menu->SetActive(false);
    return;
  }
  if (inPlay) {
    GamePlay::SetGameStatus(GameState::Pause, menu);
    e.log().Info(std::string("[pause-on] state -> ") + GameStateName(GamePlay::GameStatus()));
    // A level that is not in play (won, lost, starting) is not paused, and play never runs
    // under an open menu.
    if (GamePlay::GameStatus() != GameState::Pause) return;
  }
  menu->SetActive(true);
}

}  // namespace hp
