// Every shipped level can be won: assets/Levels/solutions/N.txt holds a shot script that wins
// level N, played here as `hexpop simulate` plays it. And a level can be lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "headless_game.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/text_input.h"

namespace hp {
namespace {

const std::filesystem::path kLevels = std::filesystem::path(HEXPOP_SOURCE_ASSETS) / "Levels";

// Plays the script on the shipped level as the command line does; the final state.
GameState Play(int level, const std::string& script, int* targets = nullptr) {
  const ScriptParse parsed = ParseShotScript(script, "script");
  EXPECT_TRUE(parsed.error.empty()) << parsed.error;
  HeadlessOptions o;
  o.level = level;
  o.captureLog = true;
  std::string error;
  auto game = HeadlessGame::Start(std::move(o), &error);
  EXPECT_TRUE(game) << error;
  if (!game) return GameState::BlockedGame;
  game->CloseGoalPanel();
  for (const ScriptAction& a : parsed.actions)
    if (game->Perform(a)) break;
  game->RunToStableEnd();
  if (targets && mainscript::Instance) *targets = mainscript::Instance->TargetCounter;
  return GamePlay::GameStatus();
}

TEST(Solutions, EveryShippedLevelHasAWinningScript) {
  int levels = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kLevels)) {
    if (entry.path().extension() != ".txt") continue;
    ++levels;
    const std::string stem = entry.path().stem().string();
    const std::filesystem::path solution = kLevels / "solutions" / (stem + ".txt");
    const TextRead script = ReadTextFile(solution);
    ASSERT_TRUE(script.text) << "level " << stem << " has no solution: " << script.error;
    SCOPED_TRACE("level " + stem);
    EXPECT_EQ(Play(std::stoi(stem), *script.text), GameState::Win);
  }
  EXPECT_GE(levels, 20);
}

TEST(Solutions, ShootingAtTheWallUntilTheMovesRunOutLoses) {
  std::string script;
  for (int i = 0; i < 40; ++i) script += "shoot -3.9 -1.2\n";
  int targets = -1;
  EXPECT_EQ(Play(1, script, &targets), GameState::GameOver);
  EXPECT_LT(targets, 6);
}

}  // namespace
}  // namespace hp
