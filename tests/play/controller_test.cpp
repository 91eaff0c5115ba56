// The level controller around a shot: moves, the outcome, the combo, the back key, score.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "level/level_data.h"
#include "platform/ui.h"
#include "shot_support.h"

namespace hp {
namespace {

using testing::Playing;

using testing::Fire;
using testing::Flying;

// A path that finds nothing reads as not shown, just like an object that is inactive or sits under
// an inactive parent. A false result therefore does not prove that the object exists.
bool Shown(HeadlessGame& game, const char* path) {
  GameObject* g = game.engine().FindAny(path);
  return g && g->activeInHierarchy();
}

// Fixture 9: one row of alternating colours, so that shots far apart never match.
TEST(Controller, OneMovePerShotAndGameOverOnceTheLastShotIsSwept) {
  auto game = Playing(9);
  // Two moves make the second shot the last one: the first takes the count from 2 to 1, the next
  // from 1 to 0.
  LevelData::SetLimitAmount(2);
  mainscript& m = *mainscript::Instance;
  ScriptAction shoot;
  shoot.kind = ScriptAction::Kind::kShoot;
  shoot.x = -2;
  shoot.y = 3;
  ASSERT_FALSE(game->Perform(shoot));
  EXPECT_FLOAT_EQ(LevelData::LimitAmount(), 1);
  EXPECT_GT(m.dropDownTime, 0) << "a shot that burst nothing schedules a drop";
  game->RunSeconds(0.6);
  EXPECT_EQ(m.dropDownTime, 0);
  // The first sweep ends before the last shot goes (it would clear that shot's guard too).
  ASSERT_TRUE(game->RunUntil([&] { return !m.newBall; }, 5));

  Ref<GameObject> last = Fire(*game, {2, 3});
  ASSERT_TRUE(Flying(last));
  // Both count frames with no moves left and the state not yet GameOver. Frames in which newBall
  // still holds the shot go to sweeping, the others to idle.
  int sweeping = 0, idle = 0;  // frames out of moves but still playing
  // The condition doubles as a probe: it counts on every call and returns true only at GameOver,
  // so the counters cover the whole stretch from the shot to the end of the level.
  ASSERT_TRUE(game->RunUntil([&] {
    const GameState s = GamePlay::GameStatus();
    if (s == GameState::GameOver) {
      EXPECT_FALSE(m.newBall) << "the level ended while the last shot was still being swept";
      return true;
    }
    if (LevelData::LimitAmount() <= 0) ++(m.newBall ? sweeping : idle);
    return false;
  }, 10));
  EXPECT_FLOAT_EQ(LevelData::LimitAmount(), 0) << "one move for each of the two shots";
  // At 60 frames a second, more than 30 frames means that the sweep holds the shot for over half a
  // second after the last move is used up.
  EXPECT_GT(sweeping, 30) << "the sweep waits before it lets go of the shot";
  EXPECT_LE(idle, 1) << "the outcome test comes in the frame after the sweep lets go";
  EXPECT_EQ(last->layer(), 9) << "the last shot stuck to the board";
}

TEST(Controller, BackKeyTogglesTheSettingsMenuDuringPlay) {
  auto game = Playing(1);
  Log& log = game->engine().log();
  ScriptAction back;
  back.kind = ScriptAction::Kind::kBack;
  ASSERT_FALSE(game->Perform(back));
  EXPECT_TRUE(Shown(*game, "Canvas/MenuSettings"));
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Pause);
  EXPECT_EQ(log.Count("[pause-on] state -> Pause"), 1);
  ASSERT_FALSE(game->Perform(back));
  EXPECT_FALSE(Shown(*game, "Canvas/MenuSettings"));
  EXPECT_EQ(GamePlay::GameStatus(), GameState::WaitAfterClose);
  // The pause-off line is matched by its text, which names Pause although the state after closing
  // is WaitAfterClose.
  EXPECT_EQ(log.Count("[pause-off] state -> Pause"), 1);
  // Closing the menu starts a wait of one second before play resumes; the extra 0.05 s steps past
  // its end.
  game->RunSeconds(1.05);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing);
  EXPECT_FALSE(game->engine().quitRequested()) << "quitting is for the other scenes";
}

TEST(Controller, ThePauseButtonPausesAndFiresNoShot) {
  auto game = Playing(1);
  // Kept to show at the end that neither the taps on the button nor those on the menu used up a
  // move.
  const float moves = LevelData::LimitAmount();
  ScriptAction tap;
  tap.kind = ScriptAction::Kind::kTap;
  tap.text = "Canvas/TopBar/Settings";
  ASSERT_FALSE(game->Perform(tap));
  EXPECT_TRUE(Shown(*game, "Canvas/MenuSettings"));
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Pause);
  EXPECT_FALSE(mainscript::Instance->newBall2) << "the release above the line was the button's";
  // Under the open menu the button takes no press; the menu's own control resumes.
  ASSERT_FALSE(game->Perform(tap));
  // Longer than the one-second resume wait. Had the second tap closed the menu, the state would be
  // Playing by now and the next check would fail.
  game->RunSeconds(1.5);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Pause);
  tap.text = "Canvas/MenuSettings/Resume";
  ASSERT_FALSE(game->Perform(tap));
  game->RunSeconds(1.5);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing);
  EXPECT_FALSE(mainscript::Instance->newBall2);
  EXPECT_FLOAT_EQ(LevelData::LimitAmount(), moves);
}

// A shot keeps flying while the game is paused, but the controller does not act on its landing.
// The settled bubble stays in checkBall until the state is Playing again; only then is the move
// counted and checkBall emptied.
TEST(Controller, ShotSettlingDuringThePauseIsResolvedAfterIt) {
  auto game = Playing(1);
  const float moves = LevelData::LimitAmount();
  Ref<GameObject> shot = Fire(*game, {0, 3});
  ASSERT_TRUE(Flying(shot));
  ScriptAction back;
  back.kind = ScriptAction::Kind::kBack;
  ASSERT_FALSE(game->Perform(back));
  ASSERT_EQ(GamePlay::GameStatus(), GameState::Pause);
  ASSERT_TRUE(game->RunUntil([&] { return shot->layer() == 9; }, 3)) << "it flies on and settles";
  // A further second in Pause gives the controller many frames in which it could wrongly resolve
  // the settled shot.
  game->RunSeconds(1);
  EXPECT_FLOAT_EQ(LevelData::LimitAmount(), moves) << "no move used while paused";
  EXPECT_TRUE(mainscript::Instance->checkBall == shot);
  ASSERT_FALSE(game->Perform(back));
  ASSERT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::Playing; }, 2));
  // One frame of Playing is enough for the controller to take up the waiting shot.
  game->RunFrames(1);
  EXPECT_FLOAT_EQ(LevelData::LimitAmount(), moves - 1);
  EXPECT_FALSE(mainscript::Instance->checkBall);
}

// Combos 1 and 5 play their own clip once. From 6 upwards the clip stays combo6, plays twice,
// lights the fire and doubles the score, so 9 behaves like 6. Zero is silent and undoes the fire
// and the doubling.
TEST(Controller, ComboSetterSoundsAndDoublesFromSix) {
  struct Case {
    int combo;
    const char* clip;
    int plays;
    bool fire;
    int doubled;
  } cases[] = {{1, "combo1", 1, false, 1}, {5, "combo5", 1, false, 1}, {6, "combo6", 2, true, 2},
               {9, "combo6", 2, true, 2},  {0, "combo1", 0, false, 1}};
  for (const Case& c : cases) {
    auto game = Playing(1);
    mainscript& m = *mainscript::Instance;
    Ref<GameObject> fire = game->engine().CreateObject("FireEffect");
    // The case for 0 starts with the fire lit and the score doubled, so that the reset is visible.
    // The others start unlit and undoubled, so whatever they show was set by the call.
    fire->SetActive(c.combo == 0);
    m.FireEffect = fire;
    mainscript::doubleScore = c.combo == 0 ? 2 : 1;
    auto& audio = static_cast<NullAudio&>(game->engine().audio());
    // The clip may have been played before, so only the difference across the call is compared.
    const int before = audio.CountOf(c.clip);
    m.SetComboCount(c.combo);
    EXPECT_EQ(m.ComboCount(), c.combo);
    EXPECT_EQ(audio.CountOf(c.clip) - before, c.plays) << "combo " << c.combo;
    EXPECT_EQ(fire->activeSelf(), c.fire) << "combo " << c.combo;
    EXPECT_EQ(mainscript::doubleScore, c.doubled) << "combo " << c.combo;
  }
  // doubleScore is static and outlives the game. EXPECT does not stop the loop, so a failed last
  // case could otherwise leave 2 for the next test.
  mainscript::doubleScore = 1;
}

TEST(Controller, PopupScoreAddsAndFloatsForASecond) {
  auto game = Playing(1);
  mainscript& m = *mainscript::Instance;
  const int score = mainscript::score;
  m.PopupScore(10, {1, 2, 0});
  // The score grows at once, in the same call; only the floating text takes time.
  EXPECT_EQ(mainscript::score, score + 10);
  GameObject* layer = game->engine().Find("CanvasScore");
  ASSERT_EQ(layer->childCount(), 1);
  GameObject* text = layer->GetChild(0);
  EXPECT_EQ(text->GetComponentInChildren<TextMesh>(true)->text(), "10");
  EXPECT_LT(Distance(text->position(), Vec3{1, 2, 0}), 1e-4f);
  // The two runs bracket the lifetime of the text: still there at 0.9 s, gone at 1.1 s.
  game->RunSeconds(0.9);
  EXPECT_EQ(layer->childCount(), 1);
  game->RunSeconds(0.2);
  EXPECT_EQ(layer->childCount(), 0) << "gone after one second";
}

TEST(Controller, StarsFollowTheScoreAndNeverDrop) {
  auto game = Playing(1);  // thresholds 100, 200, 300
  mainscript& m = *mainscript::Instance;
  // The steps share one game and their order matters: 250 earns two stars, then 120, worth only
  // one, must leave them at two. 99 lies just under the first threshold, while 300 meets the third
  // exactly and counts.
  struct Step {
    int score, stars;
  } steps[] = {{99, 0}, {250, 2}, {120, 2}, {300, 3}};
  for (const Step& s : steps) {
    mainscript::score = s.score;
    game->RunFrames(1);
    EXPECT_EQ(m.stars, s.stars) << "score " << s.score;
  }
}

// Fixture 8: a Rounded field 20 map rows deep, hanging over the supply boxes.
TEST(Controller, DeepWheelLevelKeepsItsWaitingBubblesInPlace) {
  auto game = Playing(8);
  // Both supply boxes must be filled first, or the pointers taken below would not be the two
  // waiting bubbles.
  ASSERT_TRUE(game->RunUntil([&] { return testing::Launchable() && testing::SecondBubble(); }, 2));
  const int board = game->engine().Find("-Ball")->childCount();
  ASSERT_GT(board, 200);
  GameObject* first = testing::CatapultBubble();
  GameObject* second = testing::SecondBubble();
  game->RunSeconds(2);
  const std::size_t bubbles = game->engine().FindObjectsOfType<ball>().size();
  // Any bubble created beyond the two waiting ones, for instance to refill a box that had lost its
  // occupant, would raise this total.
  EXPECT_EQ(bubbles, std::size_t(board) + 2) << "the board and the two waiting bubbles, no strays";
  EXPECT_TRUE(testing::CatapultBubble() == first && testing::SecondBubble() == second);
  EXPECT_LT(Distance(first->position(), mainscript::Instance->boxCatapult->position()), 1e-3f);
  EXPECT_LT(Distance(second->position(), mainscript::Instance->boxSecond->position()), 1e-3f);
}

}  // namespace
}  // namespace hp
