// The HUD's numbers, read by the name of the label they sit on.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "level/level_data.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "progress/init_script.h"
#include "ui/counter.h"
#include "ui/warning_pulse.h"

namespace hp {
namespace {

// Reads HUD labels by path after running frames, and checks what they show against values set
// directly in the game's state. Counts and goal progress are compared as text. The moves warning
// is checked by its colour and by how many "alert" sounds the audio has recorded. The state is
// partly process-wide, so it is set only after a game has started.
const std::string& Text(HeadlessGame& game, const char* path) {
  return game.engine().FindAny(path)->GetComponent<UiLabel>()->text();
}

TEST(Counter, BoostCountsShowAPlusWhenNoneIsOwned) {
  EXPECT_EQ(Counter::GetPlus(0), "+");
  EXPECT_EQ(Counter::GetPlus(-1), "+");
  EXPECT_EQ(Counter::GetPlus(2), "2");
  HeadlessOptions o = testing::FixtureOptions(1);
  o.boosts = 2;
  auto game = testing::StartGame(std::move(o));
  ASSERT_TRUE(game && game->CloseGoalPanel());
  game->RunFrames(1);
  EXPECT_EQ(Text(*game, "Canvas/Boosts/ColorBallBoost/Badge/ColorBallBoost"), "2");
  // Written straight to the field, past the settings, so one frame is enough for the label to
  // follow what is in memory.
  InitScript::Instance->FireBallBoost = 0;
  game->RunFrames(1);
  EXPECT_EQ(Text(*game, "Canvas/Boosts/FireBallBoost/Badge/FireBallBoost"), "+");
}

// Got counts outside the goal are cut at both ends: 9 of 6 shows 6/6 and -1 shows 0/6. The second
// number comes from the mode, 6 for fixture 1 and 1 for the wheel.
TEST(Counter, GoalProgressIsClampedToTheModesGoal) {
  struct Case {
    int level;  // fixture 1 hangs, fixture 2 is a wheel
    int got;
    const char* shown;
  } cases[] = {{1, 9, "6/6"}, {1, -1, "0/6"}, {1, 4, "4/6"}, {2, 3, "1/1"}, {2, -2, "0/1"}};
  for (const Case& c : cases) {
    auto game = testing::Playing(c.level);
    ASSERT_TRUE(game);
    mainscript::Instance->SetTargetCounter1(c.got);
    game->RunFrames(1);
    EXPECT_EQ(Text(*game, "Canvas/TopBar/Target"), c.shown) << "level " << c.level << ", " << c.got;
  }
}

// The warning begins at 5 moves, so 6 and 5 are tried on either side of the edge. The sound log is
// cleared between them to count only what the drop to 5 causes.
TEST(Counter, FiveMovesLeftTurnTheMovesRedAndSoundTheWarningOnlyInPlay) {
  auto game = testing::Playing(1);
  ASSERT_TRUE(game);
  auto& audio = static_cast<NullAudio&>(game->engine().audio());
  UiLabel& moves = *game->engine().FindAny("Canvas/TopBar/Moves")->GetComponent<UiLabel>();
  const Color white = moves.color();
  LevelData::SetLimitAmount(6);
  game->RunFrames(2);
  EXPECT_EQ(moves.color(), white) << "6 moves: no warning";
  audio.Clear();
  LevelData::SetLimitAmount(5);
  game->RunFrames(2);
  EXPECT_EQ(moves.color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(audio.CountOf("alert"), 1);
  // The sound comes again each time the pulse starts over while the warning holds.
  const float pulse = moves.gameObject().GetComponent<WarningPulse>()->duration;
  // One alert has sounded already; two and a half pulses hold two restarts, so 1 + 2 = 3. The
  // extra half keeps the count away from the moment of a restart.
  game->RunSeconds(pulse * 2.5);
  EXPECT_EQ(audio.CountOf("alert"), 3);
  // Paused, the warning is not started again; the label stays red.
  GamePlay::SetGameStatus(GameState::Pause, nullptr);
  ASSERT_EQ(GamePlay::GameStatus(), GameState::Pause);
  audio.Clear();
  game->RunSeconds(pulse * 3);
  EXPECT_EQ(audio.CountOf("alert"), 0);
  EXPECT_EQ(moves.color(), (Color{1, 0, 0, 1}));
}

TEST(Counter, WithoutAPulseTheWarningSoundsOncePerWarning) {
  auto game = testing::Playing(1);
  ASSERT_TRUE(game);
  auto& audio = static_cast<NullAudio&>(game->engine().audio());
  GameObject& moves = *game->engine().FindAny("Canvas/TopBar/Moves");
  game->engine().DestroyComponent(*moves.GetComponent<WarningPulse>());
  game->RunFrames(1);
  audio.Clear();
  LevelData::SetLimitAmount(4);
  game->RunSeconds(3);
  EXPECT_EQ(audio.CountOf("alert"), 1) << "not once a frame";
  // Nine moves end the first warning, so the drop to 3 starts a second. The log is not cleared
  // here: 2 is the total of both.
  LevelData::SetLimitAmount(9);
  game->RunFrames(2);
  LevelData::SetLimitAmount(3);
  game->RunFrames(2);
  EXPECT_EQ(audio.CountOf("alert"), 2) << "a new warning sounds again";
}

}  // namespace
}  // namespace hp
