// The state setter and the level's outcome sequences.
#include <gtest/gtest.h>

#include <vector>
#include <unistd.h>

#include <filesystem>

#include "creatures/pot.h"
#include "game_fixture.h"
#include "play/grid.h"
#include "play/ball.h"
#include "progress/init_script.h"
#include "level/level_data.h"
#include "level/level_keys.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/camera.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "play/smooth_move.h"

namespace hp {
namespace {

using testing::StartFixture;

// An object counts as shown only if it and its parents are active. FindAny may return null, which
// counts as hidden.
bool Shown(HeadlessGame& game, const char* path) {
  GameObject* g = game.engine().FindAny(path);
  return g && g->activeInHierarchy();
}

// A repeated request for the current state logs nothing, yet a repeated WaitAfterClose still
// restarts the wait. With requests at 0 s and 0.5 s, the first wait would end at 1.0 s and the
// second ends at 1.5 s; the checks at 1.05 s and 1.55 s tell the two apart.
TEST(GameState, SetterLogsChangesOnlyAndTheLatestResumeEndsThePause) {
  auto game = StartFixture(1);
  ASSERT_TRUE(game->CloseGoalPanel());
  Log& log = game->engine().log();
  // Starting the level has already written to the log, so it is emptied to make the counts below
  // cover this test's own changes.
  log.Clear();
  GamePlay::SetGameStatus(GameState::Playing);
  EXPECT_EQ(log.Lines().size(), 0u) << "the same state again says nothing";

  GamePlay::SetGameStatus(GameState::Pause);
  GamePlay::SetGameStatus(GameState::WaitAfterClose);
  EXPECT_EQ(log.Count("GAME_STATE -> WaitAfterClose"), 1);
  EXPECT_EQ(log.Count("!!!! AdsEvents is null !!!"), 0) << "the ad hook hears each change";
  game->RunSeconds(0.5);
  GamePlay::SetGameStatus(GameState::WaitAfterClose);  // asked again half a second later
  EXPECT_EQ(log.Count("GAME_STATE -> WaitAfterClose"), 1);
  game->RunSeconds(0.55);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::WaitAfterClose) << "the first resume gave way";
  game->RunSeconds(0.5);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing) << "one second after the last request";
  EXPECT_EQ(log.Count("GAME_STATE -> Playing"), 1);
}

// The same target state is entered twice, first from Playing and then from BlockedGame. The panel
// depends on the state being left, so only the second entry opens it.
TEST(GameState, PreTutorialShowsThePanelOnlyWhenNotComingFromPlay) {
  auto game = StartFixture(1);
  ASSERT_TRUE(game->CloseGoalPanel());
  // The panel has to be hidden at the start, or the next check would say nothing about the
  // transition.
  ASSERT_FALSE(Shown(*game, "Canvas/PreTutorial"));
  GamePlay::SetGameStatus(GameState::PreTutorial);
  EXPECT_FALSE(Shown(*game, "Canvas/PreTutorial"));
  GamePlay::SetGameStatus(GameState::BlockedGame);
  GamePlay::SetGameStatus(GameState::PreTutorial);
  EXPECT_TRUE(Shown(*game, "Canvas/PreTutorial"));
}

TEST(GameState, LoseShowsOutOfMovesThenTheContinueMenu) {
  auto game = StartFixture(1);
  ASSERT_TRUE(game->CloseGoalPanel());
  LevelData::SetLimitAmount(0);
  // The controller notices the missing moves by itself within one frame; the test never sets
  // GameOver.
  game->RunFrames(1);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::GameOver);
  EXPECT_TRUE(Shown(*game, "Canvas/OutOfMoves"));
  auto& audio = static_cast<NullAudio&>(game->engine().audio());
  EXPECT_EQ(audio.CountOf("OutOfMoves"), 1);
  // By 1.6 s the banner has been taken down and the continue menu has replaced it, so the two
  // checks below describe one handover.
  game->RunSeconds(1.6);
  EXPECT_FALSE(Shown(*game, "Canvas/OutOfMoves"));
  EXPECT_TRUE(Shown(*game, "Canvas/MenuPreGameOver"));
}

TEST(GameState, MovesAddedDuringTheLoseWaitKeepTheContinueMenuAway) {
  auto game = StartFixture(1);
  ASSERT_TRUE(game->CloseGoalPanel());
  LevelData::SetLimitAmount(0);
  game->RunFrames(1);
  // GameOver has already begun when the moves arrive. What keeps the menu away is the count at the
  // end of the wait, not the one at its start.
  LevelData::SetLimitAmount(5);
  // Slightly longer than the 1.6 s after which the test above finds the menu open, so its absence
  // here is not a matter of timing.
  game->RunSeconds(1.7);
  EXPECT_FALSE(Shown(*game, "Canvas/MenuPreGameOver"));
}

// Runs a win with the given score and earned stars over a stored best.
void Win(HeadlessGame& game, int score, int stars) {
  // Thresholds out of reach, so the earned stars stay what the case says.
  LevelData::star1 = LevelData::star2 = LevelData::star3 = 1000000;
  // The field falls into the pots during the win; they pay nothing here, so the score
  // stays what the case says.
  for (Pot* pot : game.engine().FindObjectsOfType<Pot>()) pot->score = 0;
  mainscript::score = score;
  // Set directly rather than earned. The controller would raise the stars on reaching a threshold,
  // which is why the thresholds were moved out of reach first.
  mainscript::Instance->stars = stars;
  LevelData::SetLimitAmount(0);  // no bonus shots: the win ends quickly
  GamePlay::SetGameStatus(GameState::Win);
  // A failed ASSERT leaves only this helper, not the test that called it, so the caller's checks
  // still run after a timeout.
  ASSERT_TRUE(game.RunUntil([&] { return Shown(game, "Canvas/MenuComplete"); }, 20));
}

TEST(GameState, WinStoresOnlyBetterStarsAndScore) {
  struct Case {
    int storedStars, storedScore, stars, score, expectStars, expectScore;
  } cases[] = {
      {3, 900, 2, 500, 3, 900},  // worse: the best stays
      {1, 100, 2, 500, 2, 500},  // better: replaced
      {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto game = StartFixture(1);
    ASSERT_TRUE(game->CloseGoalPanel());
    SettingsStore& store = game->engine().settings();
    // The stored best is written after the level has started and before the win, so the win is
    // what meets these values.
    store.SetInt(StarsKey(1), c.storedStars);
    store.SetInt(ScoreKey(1), c.storedScore);
    // The win stores under the current level's keys, so this must match the 1 used for StarsKey
    // and ScoreKey.
    mainscript::Instance->currentLevel = 1;
    Win(*game, c.score, c.stars);
    EXPECT_EQ(store.GetInt(StarsKey(1)), c.expectStars);
    EXPECT_EQ(store.GetInt(ScoreKey(1)), c.expectScore);
  }
}

// The result is on disk in the frame of the win, before the celebration a player may not
// wait for; what the bonus shots add is stored at its end.
TEST(GameState, AWinIsStoredTheMomentItComes) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // directory.
  const fs::path dir = fs::temp_directory_path() / ("hexpop-win-" + std::to_string(::getpid()));
  // Clears whatever an earlier process with the same id may have left, so that no old best is
  // loaded.
  fs::remove_all(dir);
  {
    HeadlessOptions o = testing::FixtureOptions(1);
    o.dataDir = dir;
    auto game = testing::StartGame(std::move(o));
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->CloseGoalPanel());
    LevelData::star1 = 100;
    LevelData::star2 = 400;
    LevelData::star3 = 1000000;
    mainscript::Instance->currentLevel = 1;
    for (Pot* pot : game->engine().FindObjectsOfType<Pot>()) pot->score = 0;
    // 450 lies between the second threshold, 400, and the third, 1000000, which gives two stars.
    mainscript::score = 450;  // two stars, earned in the frame of the win
    // With this counter set, the controller reaches the win itself in the next frame. The test
    // does not call the setter, so the stars are earned and the result stored within that same
    // frame.
    mainscript::Instance->TargetCounter = 6;
    LevelData::SetLimitAmount(3);
    game->RunFrames(1);
    ASSERT_EQ(GamePlay::GameStatus(), GameState::Win);
    // A second store opened on the same file sees only what has been written out, not values the
    // running game merely holds in memory.
    auto onDisk = SettingsStore::Open(dir / "settings.db", {});
    EXPECT_EQ(onDisk->GetInt(StarsKey(1)), 2);
    EXPECT_EQ(onDisk->GetInt(ScoreKey(1)), 450);
    // Still below the third threshold, so the score changes and the stars stay at two.
    mainscript::score = 900;  // as if the bonus shots had landed in the pots
    ASSERT_TRUE(game->RunUntil([&] { return Shown(*game, "Canvas/MenuComplete"); }, 30));
    onDisk = SettingsStore::Open(dir / "settings.db", {});
    EXPECT_EQ(onDisk->GetInt(ScoreKey(1)), 900);
  }
  // Runs after the inner block has ended, when the game and both store handles are gone and
  // nothing holds the database open.
  fs::remove_all(dir);
}

// Covers every result from zero to three stars. With zero, the star loop below does not run, the
// label still reads +0 and the gems stay as they were.
TEST(GameState, TheResultMenuShowsTheStarsOneByOneThenPaysAGemEach) {
  for (int stars = 0; stars <= 3; ++stars) {
    SCOPED_TRACE(std::to_string(stars) + " stars");
    auto game = StartFixture(1);
    ASSERT_TRUE(game->CloseGoalPanel());
    // Gems is static and may start at any value, so the payment is measured against this one.
    const int gems = InitScript::Gems;
    Win(*game, 1200, stars);
    auto shown = [&](const std::string& path) { return Shown(*game, ("Canvas/MenuComplete/Image/" + path).c_str()); };
    auto starsShown = [&] {
      int n = 0;
      for (int i = 1; i <= 3; ++i) n += shown("Star" + std::to_string(i));
      return n;
    };
    EXPECT_EQ(starsShown(), 0);
    EXPECT_FALSE(shown("Next"));
    // The score counts up by 500 a frame, then shows the exact sum.
    const std::string& score = game->engine().FindAny("Canvas/MenuComplete/Image/Scores")->GetComponent<UiLabel>()->text();
    std::vector<std::string> counted;
    // score refers to the label's own text and changes as frames run. Each new value is noted
    // once, and the loop stops at 1200 or after 30 frames. The last step is cut short: 1000 + 500
    // would pass 1200, so the exact sum is shown.
    for (int f = 0; f < 30 && (counted.empty() || counted.back() != "1200"); ++f) {
      if (counted.empty() || counted.back() != score) counted.push_back(score);
      if (counted.back() != "1200") game->RunFrames(1);
    }
    EXPECT_EQ(counted, (std::vector<std::string>{"0", "500", "1000", "1200"}));
    // One star every half second after the panel has appeared.
    for (int k = 1; k <= stars; ++k) {
      // RunUntil stops at the frame in which star k appears. The 0.4 s that follow therefore start
      // from that moment and end before the next star is due at 0.5 s.
      ASSERT_TRUE(game->RunUntil([&] { return starsShown() == k; }, 1)) << "star " << k;
      game->RunSeconds(0.4);
      EXPECT_EQ(starsShown(), k) << "the next star waits half a second";
    }
    ASSERT_TRUE(game->RunUntil([&] { return shown("Next"); }, 2));
    EXPECT_EQ(starsShown(), stars);
    EXPECT_TRUE(shown("EarnedCoins"));
    EXPECT_EQ(game->engine().FindAny("Canvas/MenuComplete/Image/EarnedCoins/Text")->GetComponent<UiLabel>()->text(),
              "+" + std::to_string(stars));
    EXPECT_EQ(InitScript::Gems, gems + stars) << "paid by the time Next shows";
  }
}

// Win is requested twice with a refused Playing in between. The sequence must run once all the
// same: one life, one play of each sound, one log line.
TEST(GameState, WinRunsOnceAddsALifeAndClearsTheField) {
  auto game = StartFixture(1);
  ASSERT_TRUE(game->CloseGoalPanel());
  Log& log = game->engine().log();
  InitScript::Lifes = 3;
  LevelData::SetLimitAmount(3);
  GamePlay::SetGameStatus(GameState::Win);
  GamePlay::SetGameStatus(GameState::Playing);  // refused: a won level stays won
  GamePlay::SetGameStatus(GameState::Win);
  // Every move left goes up as a bonus shot: launched bubbles tagged "Ball".
  std::vector<Ref<GameObject>> bonus;
  // The condition also gathers the bonus shots, which exist only for a while during the sequence.
  // Looking in each frame catches them before they are gone.
  ASSERT_TRUE(game->RunUntil([&] {
    for (GameObject* g : game->engine().FindAllWithTag("Ball"))
      if (ball* b = g->GetComponent<ball>(); b && b->setTarget) {
        // A shot stays in flight for many frames, so it is added only when it is not in the list
        // yet.
        bool known = false;
        for (const auto& r : bonus) known |= r == g;
        if (!known) bonus.push_back(g->self());
      }
    return Shown(*game, "Canvas/MenuComplete");
  }, 30));
  EXPECT_EQ(bonus.size(), 3u);
  EXPECT_EQ(InitScript::Lifes, 4) << "a won level gives a life";
  auto& audio = static_cast<NullAudio&>(game->engine().audio());
  EXPECT_EQ(audio.CountOf("winSound"), 1);
  EXPECT_EQ(audio.CountOf("aplauds"), 1);
  EXPECT_EQ(log.Count("GAME_STATE -> Win"), 1);
  EXPECT_EQ(log.Count("GAME_STATE refused: Win -> Playing (a won level stays won)"), 1);
  EXPECT_EQ(game->engine().Find("-Ball")->childCount(), 0) << "every bubble fell";
  for (const auto& box : {mainscript::Instance->boxCatapult, mainscript::Instance->boxSecond})
    EXPECT_EQ(box->GetComponent<Grid>()->Busy(), nullptr) << box->name() << " is left empty";
  EXPECT_TRUE(game->engine().FindObjectsOfType<SmoothMove>().empty()) << "no star is left standing";
  EXPECT_TRUE(game->engine().FindAllWithTag("Ball").empty());
  EXPECT_FLOAT_EQ(LevelData::LimitAmount(), 0) << "the moves left were fired as bonus shots";
  EXPECT_FALSE(Shown(*game, "Canvas/LevelCleared"));
}

TEST(GameState, DeveloperKeysOnlyWithTheDevFlag) {
  // EXPECT is used because a fatal ASSERT works only in functions that return void. The callers
  // assert the returned game instead.
  auto start = [](bool dev) {
    HeadlessOptions o = testing::FixtureOptions(1);
    o.dev = dev;
    auto game = testing::StartGame(std::move(o));
    EXPECT_TRUE(game && game->CloseGoalPanel());
    return game;
  };
  // The key is held for exactly one frame, so each press gives the game a single chance to react.
  auto press = [](HeadlessGame& game, const char* key) {
    game.input().HoldKey(key);
    game.RunFrames(1);
    game.input().ReleaseKey(key);
  };
  // The same keys are pressed with the flag off and on. Without it the 20 moves, the board and the
  // state must stay untouched; with it M leaves one move, D empties the board and W wins.
  for (bool dev : {false, true}) {
    auto game = start(dev);
    ASSERT_TRUE(game);
    press(*game, "m");
    EXPECT_FLOAT_EQ(LevelData::LimitAmount(), dev ? 1.0f : 20.0f);
    press(*game, "d");
    game->RunFrames(70);  // the pops end 1.1 s after they begin
    EXPECT_EQ(game->engine().Find("-Ball")->childCount() == 0, dev) << "D clears the board";
    press(*game, "w");
    EXPECT_EQ(GamePlay::GameStatus() == GameState::Win, dev);
  }
  // A won level stays won: L gets a level of its own.
  for (bool dev : {false, true}) {
    auto game = start(dev);
    ASSERT_TRUE(game);
    press(*game, "l");
    EXPECT_EQ(GamePlay::GameStatus(), dev ? GameState::GameOver : GameState::Playing);
  }
}

TEST(GameState, TallScreensGetAWiderView) {
  // 2340 / 1080 is about 2.17 and widens the view to 7.7; 1920 / 1080 is about 1.78 and leaves the
  // 7.1 the camera starts with.
  struct Case {
    float w, h, size;
  } cases[] = {{1080, 2340, 7.7f}, {1080, 1920, 7.1f}};
  for (const Case& c : cases) {
    Engine engine;
    engine.SetScreenSize({c.w, c.h});
    auto cam = engine.CreateObject("cam");
    cam->AddComponent<Camera>().SetOrthographicSize(7.1f);
    // No frame is run before the check, so the view must be set by the time Instantiate returns.
    // The screen size and _cam have to be in place before that.
    engine.Instantiate([&](Engine& e) {
      auto state = e.CreateObject("state");
      state->AddComponent<GamePlay>()._cam = cam;
      return state;
    });
    EXPECT_FLOAT_EQ(cam->GetComponent<Camera>()->orthographicSize(), c.size) << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace hp
