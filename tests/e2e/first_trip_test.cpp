// A new player's first trip, through the real scenes: splash, main menu, the map with only
// level 1 open, level 1 won with two stars, and back on the map with level 2 open.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "level/level_data.h"
#include "level/level_keys.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/ui.h"
#include "progress/init_script.h"

namespace hp {
namespace {

bool Shown(HeadlessGame& game, const std::string& path) {
  const GameObject* g = game.engine().FindAny(path);
  return g && g->activeInHierarchy();
}

void Tap(HeadlessGame& game, const std::string& path) {
  ScriptAction a;
  a.kind = ScriptAction::Kind::kTap;
  a.text = path;
  const auto problem = game.Perform(a);
  ASSERT_FALSE(problem) << *problem;
}

TEST(FirstTrip, SplashMenuMapLevelOneWonAndLevelTwoOpen) {
  HeadlessOptions o = testing::FixtureOptions(1);
  o.scene = "menu";
  auto game = testing::StartGame(std::move(o));
  ASSERT_TRUE(game);
  Engine& e = game->engine();
  game->RunFrames(2);
  ASSERT_TRUE(Shown(*game, "Canvas/Splash"));
  // The splash covers the main menu: a press where its Play button lies under it is the
  // splash's.
  ScriptAction under;
  under.kind = ScriptAction::Kind::kTap;
  under.text = "Canvas/MainMenu/PlayMain";
  (void)game->Perform(under);
  game->RunFrames(3);
  EXPECT_EQ(e.ActiveSceneName(), "menu");
  EXPECT_TRUE(Shown(*game, "Canvas/Splash"));
  Tap(*game, "Canvas/Splash/Play");
  EXPECT_FALSE(Shown(*game, "Canvas/Splash"));
  Tap(*game, "Canvas/MainMenu/PlayMain");
  game->RunFrames(3);
  ASSERT_EQ(e.ActiveSceneName(), "map");
  const int gems = InitScript::Gems;

  // Only level 1 opens: a tap on level 2 chooses nothing.
  Tap(*game, "Level2");
  game->RunSeconds(0.5);
  EXPECT_FALSE(Shown(*game, "Canvas/MenuPlay"));
  Tap(*game, "Level1");
  game->RunSeconds(0.5);
  ASSERT_TRUE(Shown(*game, "Canvas/MenuPlay"));
  Tap(*game, "Canvas/MenuPlay/Image/Play");
  game->RunFrames(3);
  ASSERT_EQ(e.ActiveSceneName(), "game");
  ASSERT_TRUE(game->CloseGoalPanel());

  // Won with two stars (thresholds set so the score earns exactly two).
  LevelData::star1 = 10;
  LevelData::star2 = 20;
  LevelData::star3 = 1000000;
  mainscript::score = 25;
  mainscript::Instance->TargetCounter = 6;
  LevelData::SetLimitAmount(0);
  ASSERT_TRUE(game->RunUntil([&] { return Shown(*game, "Canvas/MenuComplete"); }, 40));
  ASSERT_EQ(mainscript::Instance->stars, 2);
  ASSERT_TRUE(game->RunUntil([&] { return Shown(*game, "Canvas/MenuComplete/Image/Next"); }, 5));
  EXPECT_EQ(InitScript::Gems, gems + 2) << "a gem a star";
  EXPECT_EQ(e.FindAny("Canvas/MenuComplete/Image/EarnedCoins/Text")->GetComponent<UiLabel>()->text(), "+2");
  Tap(*game, "Canvas/MenuComplete/Image/Next");
  game->RunFrames(3);
  ASSERT_EQ(e.ActiveSceneName(), "map");
  EXPECT_EQ(e.settings().GetInt(StarsKey(1)), 2);

  // Level 2 is open now.
  Tap(*game, "Level2");
  game->RunSeconds(0.5);
  EXPECT_TRUE(Shown(*game, "Canvas/MenuPlay"));
}

TEST(FirstTrip, TheBackKeyOnTheMapEndsTheRun) {
  HeadlessOptions o = testing::FixtureOptions(1);
  o.scene = "map";
  auto game = testing::StartGame(std::move(o));
  ASSERT_TRUE(game);
  game->RunFrames(2);
  ScriptAction back;
  back.kind = ScriptAction::Kind::kBack;
  ASSERT_FALSE(game->Perform(back));
  game->RunFrames(2);
  EXPECT_TRUE(game->engine().quitRequested());
}

}  // namespace
}  // namespace hp
