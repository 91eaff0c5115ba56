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
  // Every change of state goes through here.
  static void SetGameStatus(GameState value);
  void SetStatus(GameState value);

  void ShowPreTutorial();

  void Awake() override;
  void Start() override;
  void Update() override;

  Routine WinAction();
  Routine LoseAction();
  Routine WaitAfterClose();

 private:
  void ShowCanvasChild(const char* name, bool show);
};

}  // namespace hp
