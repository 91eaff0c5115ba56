#include "ui/animation_manager.h"

#include <string>

#include "play/game_play.h"
#include "platform/engine.h"
#include "progress/init_script.h"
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

void AnimationManager::UseBoost(BoostType boost) {
  if (GamePlay::GameStatus() != GameState::Playing) return;
  Engine& e = engine();
  if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->click);
  InitScript* store = InitScript::Instance.get();
  if (store && store->Owned(boost) >= 1) {
    if (GamePlay::GameStatus() == GameState::Playing) store->SpendBoost(boost);
  } else {
    // The boost shop is where a player without one would go; until it is there, say so.
    e.log().Info(std::string("boost ") + BoostKey(boost) + ": none owned, no shop to buy one");
  }
  if (boost == BoostType::FiveBallsBoost)
    e.log().Info(std::string("GamePlay.Instance.GameStatus -> ") + GameStateName(GamePlay::GameStatus()));
}

}  // namespace hp
