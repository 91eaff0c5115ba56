// Which changes of the game state are allowed, and the end of a level whatever moment a
// menu is opened or closed at.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "level/level_data.h"
#include "play/settle.h"
#include "shot_support.h"

namespace hp {
namespace {

using testing::OpenPlaying;
using testing::SettleShot;

bool MenuShown(HeadlessGame& game) {
  GameObject* g = game.engine().FindAny("Canvas/MenuSettings");
  return g && g->activeInHierarchy();
}

// The player's back key: opens the settings menu, or closes it.
void PressBack(HeadlessGame& game) {
  game.input().Back();
  game.RunFrames(1);
}

// As the flight does once a shot has settled: the controller resolves it in its next frame.
void HandOver(ball& shot) {
  mainscript::lastBall = shot.gameObject().position();
  mainscript::Instance->checkBall = shot.gameObject().self();
}

// Runs `frames` frames; the menu opens at frame openAt and closes at closeAt (counted from
// now). Play never runs under the open menu: every frame it is shown, the state is Pause.
void RunWithMenu(HeadlessGame& game, int openAt, int closeAt, int frames) {
  for (int f = 0; f < frames; ++f) {
    const bool toggle = (f == openAt && !MenuShown(game)) || (f == closeAt && MenuShown(game));
    if (toggle) {
      PressBack(game);
    } else {
      game.RunFrames(1);
    }
    if (MenuShown(game)) {
      ASSERT_EQ(GamePlay::GameStatus(), GameState::Pause) << "frame " << f;
    }
  }
}

int Entered(HeadlessGame& game, const char* state) {
  return game.engine().log().Count(std::string("GAME_STATE -> ") + state);
}

TEST(StateRules, TheOneSetterAllowsOnlyTheseChanges) {
  using S = GameState;
  struct Case {
    S from, to;
    bool allowed;
  } cases[] = {
      {S::Win, S::Playing, false},          {S::Win, S::Pause, false},
      {S::Win, S::GameOver, false},         {S::GameOver, S::Playing, false},
      {S::GameOver, S::Win, false},         {S::GameOver, S::Pause, false},
      {S::Pause, S::Playing, false},        {S::Pause, S::WaitForTarget2, false},
      {S::Pause, S::Win, false},            {S::Pause, S::WaitAfterClose, true},
      {S::BlockedGame, S::Pause, false},    {S::PreTutorial, S::Pause, false},
      {S::Playing, S::Pause, true},         {S::WaitForTarget2, S::Pause, true},
      {S::WaitAfterClose, S::Pause, true},  {S::WaitAfterClose, S::Playing, false},
      {S::WaitAfterClose, S::WaitForTarget2, false},
      {S::Playing, S::WaitAfterClose, false},
      {S::BlockedGame, S::PreTutorial, true}, {S::PreTutorial, S::Playing, true},
      {S::Playing, S::WaitForTarget2, true},  {S::WaitForTarget2, S::Playing, true},
      {S::Playing, S::Win, true},             {S::Playing, S::GameOver, true},
      {S::WaitForTarget2, S::Win, true},
  };
  auto game = OpenPlaying(1);
  ASSERT_TRUE(game);
  GamePlay& g = *GamePlay::Instance;
  for (const Case& c : cases) {
    g.gameStatus = c.from;
    EXPECT_EQ(g.Refusal(c.to, nullptr) == nullptr, c.allowed)
        << GameStateName(c.from) << " -> " << GameStateName(c.to);
  }

  // A lost level comes back only with moves to play.
  g.gameStatus = S::GameOver;
  LevelData::SetLimitAmount(0);
  EXPECT_NE(g.Refusal(S::WaitAfterClose, nullptr), nullptr);
  LevelData::SetLimitAmount(5);
  EXPECT_EQ(g.Refusal(S::WaitAfterClose, nullptr), nullptr);

  // A pause is ended by the menu that made it, not by another one.
  g.gameStatus = S::Playing;
  GameObject* menu = game->engine().FindAny("Canvas/MenuSettings");
  GameObject* other = game->engine().FindAny("Canvas/OutOfMoves");
  g.SetStatus(S::Pause, menu);
  EXPECT_NE(g.Refusal(S::WaitAfterClose, other), nullptr);
  g.SetStatus(S::WaitAfterClose, other);
  EXPECT_EQ(g.gameStatus, S::Pause);
  EXPECT_EQ(game->engine().log().Count("GAME_STATE refused: Pause -> WaitAfterClose"), 1);
  g.SetStatus(S::WaitAfterClose, menu);
  EXPECT_EQ(g.gameStatus, S::WaitAfterClose);
}

// The last coloured burst of fixture 70 frees the hub 3 s later; a menu opened at any moment
// of that hold, including the frame of the check, and closed before or after it, still
// ends in one win and never in a loss.
TEST(StateRules, AFreedHubWinsWheneverAMenuIsOpenedAroundIt) {
  constexpr int kCheck = 181;  // the hub check's frame, counted from the hand-over
  std::vector<int> openings;
  for (int f = 0; f < kCheck - 5; f += 10) openings.push_back(f);
  for (int f = kCheck - 5; f <= kCheck + 3; ++f) openings.push_back(f);
  for (const bool lastMove : {false, true})
    for (const int openAt : openings)
      for (const int shownFor : {20, 120}) {
        SCOPED_TRACE(std::string(lastMove ? "last move, " : "") + "menu at frame " + std::to_string(openAt) +
                     " for " + std::to_string(shownFor));
        auto game = OpenPlaying(70);
        ASSERT_TRUE(game);
        if (lastMove) LevelData::SetLimitAmount(1);
        HandOver(SettleShot(*game, 9, 4, BallColor::red));
        RunWithMenu(*game, openAt, openAt + shownFor, kCheck + shownFor + 240);
        ASSERT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::Win; }, 3));
        EXPECT_EQ(mainscript::Instance->TargetCounter, 1);
        game->RunSeconds(4);  // the bonus shots spend the moves left
        EXPECT_EQ(GamePlay::GameStatus(), GameState::Win);
        EXPECT_EQ(Entered(*game, "Win"), 1);
        EXPECT_EQ(Entered(*game, "GameOver"), 0);
      }
}

// Fixture 71: the first burst leaves blue; the shot that clears blue comes during the hold,
// at any frame of it and around its check. The level is won, not lost.
TEST(StateRules, TheLastColourClearedDuringTheHoldWins) {
  constexpr int kCheck = 181;
  std::vector<int> frames;
  for (int f = 10; f < kCheck - 5; f += 10) frames.push_back(f);
  for (int f = kCheck - 5; f <= kCheck + 3; ++f) frames.push_back(f);
  for (const int at : frames) {
    SCOPED_TRACE("second burst at frame " + std::to_string(at));
    auto game = OpenPlaying(71);
    ASSERT_TRUE(game);
    HandOver(SettleShot(*game, 9, 4, BallColor::red));
    game->RunFrames(at);
    HandOver(SettleShot(*game, 8, 8, BallColor::blue));
    ASSERT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::Win; }, 8))
        << "ended in " << GameStateName(GamePlay::GameStatus());
    EXPECT_EQ(Entered(*game, "GameOver"), 0);
  }
}

// Fixture 79: blue holds up the last green. The shot that clears blue comes during the hold;
// green falls in its sweep, and a menu opened at any frame of that sweep still ends in a win.
TEST(StateRules, AHubFreedByAFallUnderAMenuWins) {
  for (int openAt = 0; openAt <= 90; openAt += 3) {
    SCOPED_TRACE("menu at frame " + std::to_string(openAt) + " of the sweep");
    auto game = OpenPlaying(79);
    ASSERT_TRUE(game);
    HandOver(SettleShot(*game, 9, 4, BallColor::red));
    game->RunFrames(170);
    HandOver(SettleShot(*game, 8, 8, BallColor::blue));
    RunWithMenu(*game, openAt, openAt + 110, 400);
    ASSERT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::Win; }, 8))
        << "ended in " << GameStateName(GamePlay::GameStatus());
    EXPECT_EQ(Entered(*game, "GameOver"), 0);
  }
}

// Fixture 9's shots never match: each is swept, and the sweep's scroll ends in a request for
// Playing. A menu opened at any frame of the sweep keeps the pause; and on the last move one
// loss is one GameOver, whenever the menu was opened and closed.
TEST(StateRules, AMenuDuringTheSweepHoldsAndOneLossIsOneGameOver) {
  for (const bool lastMove : {false, true})
    for (int openAt = 0; openAt <= 60; openAt += lastMove ? 6 : 1) {
      SCOPED_TRACE(std::string(lastMove ? "last move" : "moves left") + ", menu at frame " +
                   std::to_string(openAt));
      auto game = OpenPlaying(9);
      ASSERT_TRUE(game);
      LevelData::SetLimitAmount(lastMove ? 1 : 5);
      ScriptAction shoot;
      shoot.kind = ScriptAction::Kind::kShoot;
      shoot.x = -2;
      shoot.y = 3;
      ASSERT_EQ(game->Perform(shoot), std::nullopt);
      ASSERT_TRUE(mainscript::Instance->newBall) << "the sweep is under way";
      RunWithMenu(*game, openAt, lastMove ? openAt + 20 : openAt + 180, 300);
      game->RunSeconds(3);
      EXPECT_EQ(GamePlay::GameStatus(), lastMove ? GameState::GameOver : GameState::Playing);
      EXPECT_EQ(Entered(*game, "GameOver"), lastMove ? 1 : 0);
    }
}

// Neither the back key nor the pause button pauses a level that is won or lost.
TEST(StateRules, NothingPausesAFinishedLevel) {
  for (const GameState end : {GameState::Win, GameState::GameOver})
    for (const bool button : {false, true}) {
      SCOPED_TRACE(std::string(GameStateName(end)) + (button ? ", pause button" : ", back key"));
      auto game = OpenPlaying(1);
      ASSERT_TRUE(game);
      if (end == GameState::GameOver) LevelData::SetLimitAmount(0);
      else GamePlay::SetGameStatus(GameState::Win);
      game->RunFrames(2);
      ASSERT_EQ(GamePlay::GameStatus(), end);
      for (int i = 0; i < 2; ++i) {
        if (button) {
          ScriptAction tap;
          tap.kind = ScriptAction::Kind::kTap;
          tap.text = "Canvas/TopBar/Settings";
          // After a win the button is hidden; a tap that finds nothing to press is fine.
          (void)game->Perform(tap);
        } else {
          PressBack(*game);
        }
        EXPECT_FALSE(MenuShown(*game));
        EXPECT_EQ(GamePlay::GameStatus(), end);
      }
      game->RunSeconds(2);
      EXPECT_EQ(GamePlay::GameStatus(), end);
      EXPECT_EQ(Entered(*game, GameStateName(end)), 1);
    }
}

}  // namespace
}  // namespace hp
