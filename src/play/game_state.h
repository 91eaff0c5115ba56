/*
 * Lists the states a level can be in and gives each a printable name, which GamePlay writes to the
 * log when the state changes.
 */
#pragma once

namespace hp {

enum class GameState {
  Playing = 0,
  Highscore = 1,
  GameOver = 2,
  Pause = 3,
  Win = 4,
  WaitForPopup = 5,
  WaitAfterClose = 6,
  BlockedGame = 7,
  Tutorial = 8,
  PreTutorial = 9,
  WaitForTarget2 = 10,
};

constexpr const char* GameStateName(GameState s) {
  // There is no default case, so compilers that warn about unhandled enumerators can point out a
  // missing name; a value outside the list ends at "?".
  switch (s) {
    case GameState::Playing: return "Playing";
    case GameState::Highscore: return "Highscore";
    case GameState::GameOver: return "GameOver";
    case GameState::Pause: return "Pause";
    case GameState::Win: return "Win";
    case GameState::WaitForPopup: return "WaitForPopup";
    case GameState::WaitAfterClose: return "WaitAfterClose";
    case GameState::BlockedGame: return "BlockedGame";
    case GameState::Tutorial: return "Tutorial";
    case GameState::PreTutorial: return "PreTutorial";
    case GameState::WaitForTarget2: return "WaitForTarget2";
  }
  return "?";
}

}  // namespace hp
