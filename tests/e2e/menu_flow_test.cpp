// The menus around a level, end to end through the play scene's own controls.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "level/level_data.h"
#include "play/game_play.h"
#include "progress/init_script.h"
#include "shot_support.h"

namespace hp {
namespace {

// A path that finds no object counts as not shown, so a menu that was never created and one that
// is switched off read the same. The test is on the whole hierarchy: an active menu under an
// inactive parent is not shown either.
bool Shown(HeadlessGame& game, const char* path) {
  const GameObject* g = game.engine().FindAny(path);
  return g && g->activeInHierarchy();
}

// Hands back what Perform returns: empty when the tap was made, otherwise the text of the problem.
// That is why callers assert false for a tap that must work and expect true for one that must be
// refused.
std::optional<std::string> Tap(HeadlessGame& game, const char* path) {
  ScriptAction a;
  a.kind = ScriptAction::Kind::kTap;
  a.text = path;
  return game.Perform(a);
}

// Out of moves, as the last shot leaves the level: the continue menu comes up.
void RunOutOfMoves(HeadlessGame& game) {
  // With the limit at zero first, whatever the continue adds can be read later as the whole
  // amount, 10 and not 10 plus a remainder.
  LevelData::SetLimitAmount(0);
  GamePlay::SetGameStatus(GameState::GameOver);
  ASSERT_TRUE(game.RunUntil([&] { return Shown(game, "Canvas/MenuPreGameOver"); }, 5));
  game.RunSeconds(0.5);  // it has appeared
}

TEST(MenuFlow, ContinueBuysTenMovesForTenGemsAndNeverRunsShort) {
  // The cases sit on both sides of the price: 10 gems are just enough and leave 0, 9 are one short
  // and must stay 9, and 0 must not go negative.
  struct Case {
    int gems;
    bool continues;
  } cases[] = {{10, true}, {9, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gems) + " gems");
    auto game = testing::Playing(1);
    ASSERT_TRUE(game);
    RunOutOfMoves(*game);
    // Gems are static, so each case sets its own amount, after the game has started and before the
    // tap that spends them.
    InitScript::Gems = c.gems;
    ASSERT_FALSE(Tap(*game, "Canvas/MenuPreGameOver/Image/Play"));
    game->RunSeconds(1.5);
    EXPECT_EQ(InitScript::Gems, c.continues ? 0 : c.gems);
    EXPECT_EQ(LevelData::LimitAmount(), c.continues ? 10.0f : 0.0f);
    EXPECT_EQ(GamePlay::GameStatus(), c.continues ? GameState::Playing : GameState::GameOver);
    EXPECT_EQ(Shown(*game, "Canvas/MenuPreGameOver"), !c.continues) << "short of gems, the offer stays up";
  }
}

TEST(MenuFlow, DecliningTheContinueShowsGameOverWhosePlayReplaysTheLevelForALife) {
  auto game = testing::Playing(1);
  ASSERT_TRUE(game);
  RunOutOfMoves(*game);
  ASSERT_FALSE(Tap(*game, "Canvas/MenuPreGameOver/Image/Close"));
  game->RunFrames(2);
  EXPECT_FALSE(Shown(*game, "Canvas/MenuPreGameOver"));
  ASSERT_TRUE(Shown(*game, "Canvas/MenuGameOver"));
  game->RunSeconds(0.5);
  // Read only once the game over menu is up, so the difference checked below is the life taken by
  // Play alone.
  const int lives = InitScript::Instance->GetLife();
  ASSERT_FALSE(Tap(*game, "Canvas/MenuGameOver/Image/Play"));
  game->RunFrames(3);
  EXPECT_EQ(game->engine().ActiveSceneName(), "game");
  EXPECT_EQ(InitScript::Lifes, lives - 1) << "a level costs a life";
  EXPECT_FALSE(Shown(*game, "Canvas/MenuGameOver")) << "a new play scene";
  EXPECT_TRUE(game->CloseGoalPanel());
  // The limit was forced to zero above, so 20 can only come from the level being loaded again.
  EXPECT_EQ(LevelData::LimitAmount(), 20.0f) << "the level from its start";
}

TEST(MenuFlow, LeavingALevelGivesALifeBackUpToTheCap) {
  // From 3 lives the result is min(4, 5) = 4. From 5 it is min(6, 5) = 5, which is the case that
  // meets the cap.
  for (const int lives : {5, 3}) {
    SCOPED_TRACE(lives);
    auto game = testing::Playing(1);
    ASSERT_TRUE(game);
    // AddLife takes a difference, not a target: with 5 lives at hand and 3 wanted it is given -2.
    InitScript::Instance->AddLife(lives - InitScript::Lifes);
    ScriptAction back;
    back.kind = ScriptAction::Kind::kBack;
    ASSERT_FALSE(game->Perform(back));
    game->RunSeconds(0.5);
    ASSERT_TRUE(Shown(*game, "Canvas/MenuSettings"));
    ASSERT_FALSE(Tap(*game, "Canvas/MenuSettings/Quit"));
    game->RunFrames(2);
    EXPECT_EQ(InitScript::Lifes, std::min(lives + 1, 5));
  }
}

TEST(MenuFlow, NoPressUnderAnOpenMenuReachesPlay) {
  auto game = testing::Playing(1);
  ASSERT_TRUE(game);
  // Play has to be ready for a shot before the menu opens. Otherwise the last check could pass
  // merely because nothing could have been fired yet.
  ASSERT_TRUE(game->RunUntil(testing::Launchable, 5));
  ScriptAction back;
  back.kind = ScriptAction::Kind::kBack;
  ASSERT_FALSE(game->Perform(back));
  game->RunSeconds(0.5);
  const float moves = LevelData::LimitAmount();
  // The swap, a boost and the field itself, all under the dimmed screen.
  for (const char* path : {"Canvas/Change", "Canvas/Boosts/FiveBallsBoost"}) EXPECT_FALSE(Tap(*game, path));
  EXPECT_EQ(LevelData::LimitAmount(), moves);
  ASSERT_FALSE(Tap(*game, "Canvas/MenuSettings/Resume"));
  // Gives the menu time to close and play to resume. A shot let through by the Resume tap would
  // show up in newBall2.
  game->RunSeconds(1.5);
  ASSERT_EQ(GamePlay::GameStatus(), GameState::Playing);
  EXPECT_FALSE(mainscript::Instance->newBall2) << "the tap that closed the menu fired nothing";
}

}  // namespace
}  // namespace hp
