#pragma once
#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"
#include "play/game_state.h"

namespace hp {

class GameObject;

// Holds the one game state of a level and runs what a change of state sets off:
// the lose and win sequences, the resume after a menu and the pre-level panel.
class GamePlay : public Component {
 public:
  static constexpr int kExecutionOrder = -100;  // before the controller and the builder
  int ExecutionOrder() const override { return kExecutionOrder; }

  static Ref<GamePlay> Instance;

  GameState gameStatus = GameState::Playing;
  bool winStarted = false;
  Ref<GameObject> _cam;

  // The state of the current holder (Playing when there is none).
  static GameState GameStatus();
  // Every change of state goes through here, and here alone it is decided which changes are
  // allowed (Refusal); a refused one is logged and changes nothing. `by` is the menu that
  // pauses or resumes play; the other writers pass none.
  static void SetGameStatus(GameState value, GameObject* by = nullptr);
  void SetStatus(GameState value, GameObject* by = nullptr);
  // Why going from the current state to `to` is not allowed; nullptr when it is. A won level
  // stays won; a lost one is left only for a resume once moves were added; a pause is left
  // only for a resume, by the menu that made it; only play in progress can be paused; and
  // the delay after a menu ends only by its own resume.
  const char* Refusal(GameState to, const GameObject* by) const;

  void ShowPreTutorial();

  void Awake() override;
  void Start() override;
  void Update() override;

  Routine WinAction();
  Routine LoseAction();
  Routine WaitAfterClose();

 private:
  void ShowCanvasChild(const char* name, bool show);
  // Keeps the better of the stored and the earned stars and score of the level.
  void StoreResult();

  Ref<GameObject> pausedBy_;   // the menu that made the pause, if one said so
  unsigned resumeTicket_ = 0;  // grows with every resume asked for: only the latest one acts
  bool resuming_ = false;      // the latest resume is setting Playing
};

}  // namespace hp
