#pragma once
// Menus as a player meets them: what is shown, a tap on a control, the text of a label.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "headless_game.h"
#include "level/level_data.h"
#include "play/game_play.h"
#include "platform/ui.h"

namespace hp::testing {

inline bool Shown(HeadlessGame& game, const std::string& path) {
  const GameObject* g = game.engine().FindAny(path);
  return g && g->activeInHierarchy();
}

inline std::optional<std::string> Tap(HeadlessGame& game, const std::string& path) {
  ScriptAction a;
  a.kind = ScriptAction::Kind::kTap;
  a.text = path;
  return game.Perform(a);
}

inline std::string LabelText(HeadlessGame& game, const std::string& path) {
  const GameObject* g = game.engine().FindAny(path);
  const UiLabel* label = g ? g->GetComponent<UiLabel>() : nullptr;
  return label ? label->text() : "(no label " + path + ")";
}

// Out of moves, as the last shot leaves the level: the continue menu comes up.
inline void RunOutOfMoves(HeadlessGame& game) {
  LevelData::SetLimitAmount(0);
  GamePlay::SetGameStatus(GameState::GameOver);
  ASSERT_TRUE(game.RunUntil([&] { return Shown(game, "Canvas/MenuPreGameOver"); }, 5));
  game.RunSeconds(0.5);  // it has appeared
}

}  // namespace hp::testing
