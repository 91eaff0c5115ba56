// The life timer in the play scene, on the headless game's fake wall clock: the time away
// credited from the stored exit time, the countdown during play, and the label.
#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"
#include "platform/ui.h"
#include "platform/wall_clock.h"
#include "progress/init_script.h"

namespace hp {
namespace {

// Running frames does not move the fake wall clock. It stays here until a test calls Advance, so
// expected exit times can be written relative to kNow even after seconds of play.
constexpr WallTime kNow = FakeWallClock::kStart;

// A missing object or label gives a text that matches no expectation, so the test fails there
// instead of following a null pointer.
std::string Label(HeadlessGame& game) {
  GameObject* timer = game.engine().FindAny("Canvas/Lifes/Timer");
  const UiLabel* label = timer ? timer->GetComponent<UiLabel>() : nullptr;
  return label ? label->text() : "(no label)";
}

// The play scene just built, its first frame not yet run, with these counters in place of
// what the store read.
std::unique_ptr<HeadlessGame> StartWith(int lifes, float timer, const std::string& exit) {
  // Started first, because the start fills these counters from the store and would overwrite them.
  // The result is null if the game does not start, so callers assert it.
  auto game = testing::StartFixture(1);
  if (!game) return nullptr;
  InitScript::Lifes = lifes;
  InitScript::RestLifeTimer = timer;
  InitScript::DateOfExit = exit;
  return game;
}

TEST(LifeTimer, TheFirstFrameCreditsTheTimeSinceTheExitTime) {
  // A negative argument gives an exit time ahead of now, as if the clock had been set back since.
  const auto ago = [](WallTime seconds) { return FormatWallTime(kNow - seconds, 0); };
  // Away for 600 s with 300 s to go gives one life and a full 900 s; the other 300 s are not taken
  // off the new countdown. From 0 the countdown starts at 900, and 900 - 61 = 839 shows as 13:59.
  // The label drops fractions, so 1.5 s shows as 00:01.
  const struct Case {
    const char* name;
    int lifes;
    float timer;
    std::string exit;
    int lifesAfter;
    float timerAfter;
    const char* label;
  } cases[] = {
      {"lives full: nothing credited", 5, 300, ago(600), 5, 300, "FULL"},
      {"10 minutes away, countdown at 300 s: one life", 3, 300, ago(600), 4, 900, "15:00"},
      {"31 minutes away: every life back", 3, 300, ago(1860), 5, 0, "FULL"},
      {"the countdown reaching exactly 1 s adds the life", 3, 301, ago(300), 4, 900, "15:00"},
      {"and at 1.5 s it does not", 3, 301.5f, ago(300), 3, 1.5f, "00:01"},
      {"a countdown at 0 starts from 900 s", 4, 0, ago(61), 4, 839, "13:59"},
      {"the exit time written in another zone", 3, 300, FormatWallTime(kNow - 600, 19800), 4, 900, "15:00"},
      {"no exit time: nothing credited", 3, 300, "", 3, 300, "05:00"},
      {"an exit time in a locale's own form counts as now", 3, 300, "Sat Jan  2 04:27:05 2027", 3, 300, "05:00"},
      {"an exit time never really set counts as now", 3, 300, "0001-01-01T00:00:00+00:00", 3, 300, "05:00"},
      {"a clock set back 100 s lengthens the countdown", 3, 300, ago(-100), 3, 400, "06:40"},
      {"a clock set back far stops at 900 s", 3, 300, ago(-5000), 3, 900, "15:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto game = StartWith(c.lifes, c.timer, c.exit);
    ASSERT_TRUE(game);
    game->RunFrames(1);
    EXPECT_EQ(InitScript::Lifes, c.lifesAfter);
    EXPECT_FLOAT_EQ(InitScript::RestLifeTimer, c.timerAfter);
    EXPECT_EQ(Label(*game), c.label);
    // StartWith changes only memory, and the fixture's store holds 5 lives. The stored count
    // therefore stays 5 unless a credit writes the new one.
    EXPECT_EQ(game->engine().settings().GetInt("Lifes"), c.lifesAfter == c.lifes ? 5 : c.lifesAfter)
        << "a life credited is stored at once";
    if (c.lifes < 5 && ParseWallTime(c.exit) == std::nullopt) {
      EXPECT_EQ(InitScript::DateOfExit, FormatWallTime(kNow, 0)) << "replaced by now";
    }
  }
}

TEST(LifeTimer, DuringPlayALifeComesWhenTheCountdownReachesOneSecond) {
  // With the exit time equal to now the first frame credits nothing, and the countdown stays at 61
  // s.
  auto game = StartWith(3, 61, FormatWallTime(kNow, 0));
  ASSERT_TRUE(game);
  game->RunFrames(1);
  EXPECT_EQ(Label(*game), "01:01");
  game->RunSeconds(59.9);  // 1.1 s left
  EXPECT_EQ(InitScript::Lifes, 3);
  EXPECT_EQ(Label(*game), "00:01");
  // The countdown passes 1 s halfway through this step. It restarts at 900 and loses the remaining
  // 0.1 s, hence 14:59.
  game->RunSeconds(0.2);
  EXPECT_EQ(InitScript::Lifes, 4);
  EXPECT_EQ(Label(*game), "14:59");
  EXPECT_NEAR(InitScript::RestLifeTimer, 900 - 0.1f, 0.05f);
  EXPECT_EQ(game->engine().settings().GetInt("Lifes"), 4);

  // With the lives full the countdown cycles on and adds nothing.
  InitScript::Lifes = 5;
  // With the lives full the countdown runs down to 0, not to 1 s: 899.9 s use it up, and the other
  // 100.1 s leave 799.9 of the next 900. A restart at 1 s would leave 798.9, outside the
  // tolerance.
  game->RunSeconds(1000);
  EXPECT_EQ(InitScript::Lifes, 5);
  EXPECT_EQ(Label(*game), "FULL");
  EXPECT_NEAR(InitScript::RestLifeTimer, 800, 0.5) << "run out once at 899.9 s, and begun again";
}

TEST(LifeTimer, TimeInTheBackgroundIsCreditedOnResume) {
  // From about 280 s at the pause, 200 s away leave 80 s and no new life. 1000 s use the countdown
  // up once, and 1900 s bring both missing lives.
  const struct {
    WallTime away;
    int lifesAfter;
    const char* label;
  } cases[] = {{200, 3, "01:20"}, {1000, 4, "15:00"}, {1900, 5, "FULL"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.away);
    auto game = StartWith(3, 300, FormatWallTime(kNow - 10, 0));
    ASSERT_TRUE(game);
    game->RunSeconds(10);  // 290 s left after the credit, then 599 frames: 280.02 s
    game->engine().SendApplicationPause(true);
    EXPECT_EQ(InitScript::DateOfExit, FormatWallTime(kNow, 0));
    EXPECT_EQ(game->engine().settings().GetString("DateOfExit"), FormatWallTime(kNow, 0));
    // Only the wall clock moves while the game is paused. The credit comes in the first frame
    // after the resume, from the exit time that the pause wrote.
    game->wallClock().Advance(c.away);
    game->engine().SendApplicationPause(false);
    game->RunFrames(1);
    EXPECT_EQ(InitScript::Lifes, c.lifesAfter);
    EXPECT_EQ(Label(*game), c.label);
  }
}

}  // namespace
}  // namespace hp
