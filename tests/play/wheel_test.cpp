// The wheel of Rounded levels: how a settled shot turns it, how it eases there, and the
// release of its hub once no coloured bubble is left.
#include <gtest/gtest.h>

#include <cmath>

#include "level/layers.h"
#include "play/lock_level_rounded.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/camera.h"
#include "settle.h"
#include "shot_support.h"
#include "ui/sound_base.h"

namespace hp {
namespace {

using testing::OpenPlaying;

// Find's result is dereferenced unchecked, so this helper and the two built on it need a level
// that has a "-Meshes" object.
GameObject& Wheel(HeadlessGame& game) { return *game.engine().Find("-Meshes"); }
float WheelDegrees(HeadlessGame& game) { return Wheel(game).rotation().ZDegrees(); }
Vec3 Hub(HeadlessGame& game) { return Wheel(game).position(); }
Vec3 Catapult() { return mainscript::Instance->boxCatapult->position(); }

// Counts the plays recorded since the last Clear(); each comparison adds 0 or 1. The cast is
// unchecked and relies on the headless game running with NullAudio.
int Played(HeadlessGame& game, const std::string& clip) {
  int n = 0;
  for (const auto& p : static_cast<NullAudio&>(game.engine().audio()).played()) n += p.clip == clip;
  return n;
}

TEST(Wheel, TheHubCellSitsOnThePivotAndEveryBubbleTurnsRoundIt) {
  auto game = OpenPlaying(72);
  ASSERT_TRUE(game);
  ASSERT_NE(LockLevelRounded::Instance.get(), nullptr);
  EXPECT_EQ(&LockLevelRounded::Instance->gameObject(), &Wheel(*game));
  GameObject* hub = game->engine().FindWithTag("centerball");
  ASSERT_NE(hub, nullptr);
  EXPECT_NEAR(Distance(hub->position(), Hub(*game)), 0, 1e-4);

  GameObject* rim = creatorBall::Instance->GetSquare(6, 4)->GetComponent<Grid>()->Busy();
  ASSERT_NE(rim, nullptr);
  // Offsets are taken from the hub, so the later comparison is a plain rotation about the origin.
  // Using the absolute angle `turned` for it assumes that the wheel starts at 0 degrees.
  const Vec2 before = rim->position().xy() - Hub(*game).xy();
  LockLevelRounded::Instance->Rotate({}, Hub(*game) + Vec3{-1.5f, 0, 0});
  // Long enough for the easing to finish: at 1/60 of the rest per frame, a turn of 25.26 degrees
  // is down to a sixth of a degree after about 300 frames, or 5 s.
  game->RunSeconds(12);
  const float turned = WheelDegrees(*game);
  const Vec2 after = rim->position().xy() - Hub(*game).xy();
  EXPECT_NEAR(Length(after), Length(before), 1e-3) << "the rim keeps its distance";
  EXPECT_NEAR(after.x, Rotated(before, turned).x, 1e-3);
  EXPECT_NEAR(after.y, Rotated(before, turned).y, 1e-3);
  EXPECT_NEAR(Distance(hub->position(), Hub(*game)), 0, 1e-4) << "the hub stays put";
}

// The sideways offset gives the direction and mirrored points give opposite turns of equal size. A
// point straight above the hub has no side, yet it turns the wheel clockwise by the full 45
// degrees.
TEST(Wheel, WhereTheShotSettlesDecidesTheTurn) {
  // ZDegrees grows anticlockwise; a clockwise turn reads negative.
  struct Case {
    const char* what;
    Vec3 fromHub;  // where the shot came to rest, from the hub
    float degrees;
  } cases[] = {
      {"below the hub, on the line from the catapult", {0, -1.6f, 0}, 0},
      {"left of the hub: clockwise", {-1.5f, 0, 0}, -25.26f},
      {"right of the hub: anticlockwise", {1.5f, 0, 0}, 25.26f},
      {"above the hub, where the turn is largest", {0, 1.2f, 0}, -45},
      {"low and left", {-0.67f, -1.16f, 0}, -8.96f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = OpenPlaying(72);
    ASSERT_TRUE(game);
    // The expected angles are symmetrical only if the catapult is straight below the hub; off to
    // one side, left and right would no longer mirror each other.
    ASSERT_NEAR(Catapult().x, Hub(*game).x, 1e-4) << "the catapult stands under the hub";
    LockLevelRounded& wheel = *LockLevelRounded::Instance;
    // Drops whatever was recorded while the level opened, so the single creak counted below
    // belongs to this Rotate.
    static_cast<NullAudio&>(game->engine().audio()).Clear();
    wheel.Rotate({0, 5, 0}, Hub(*game) + c.fromHub);
    // The request and the rotation have opposite signs: a shot left of the hub gives angle 25.26
    // and ends at ZDegrees -25.26.
    EXPECT_NEAR(wheel.angle, -c.degrees, 0.01f) << "angle is positive clockwise";
    EXPECT_EQ(Played(*game, "kreakWheel"), 1);
    game->RunSeconds(12);
    EXPECT_NEAR(WheelDegrees(*game), c.degrees, 0.2f) << "it stops within about a sixth of a degree";
    const float settled = WheelDegrees(*game);
    game->RunSeconds(1);
    // Exact equality is meant: once the remainder is small enough the wheel must stop being
    // turned, not go on creeping by tiny steps.
    EXPECT_EQ(WheelDegrees(*game), settled) << "and then holds still";
  }
}

TEST(Wheel, EasesAShareOfWhatIsLeftEachSecond) {
  auto game = OpenPlaying(72);
  ASSERT_TRUE(game);
  LockLevelRounded::Instance->Rotate({}, Hub(*game) + Vec3{1.5f, 0, 0});
  float last = 0;
  for (int frame = 1; frame <= 60; ++frame) {
    game->RunFrames(1);
    const float now = WheelDegrees(*game);
    ASSERT_GT(now, last) << "frame " << frame;
    ASSERT_LT(now, 25.26f) << "frame " << frame;
    if (frame == 1) {
      EXPECT_NEAR(now, 25.26f / 60, 0.02f) << "one frame closes 1/60 of the turn";
    }
    last = now;
  }
  // Closing 1/60 of the rest each frame leaves (59/60)^60 of the turn after a second.
  EXPECT_NEAR(last / 25.26f, 1 - std::pow(59.0f / 60, 60.0f), 0.02f);
}

TEST(Wheel, ASecondQuickShotTurnsFromWhereTheWheelIs) {
  auto game = OpenPlaying(72);
  ASSERT_TRUE(game);
  LockLevelRounded& wheel = *LockLevelRounded::Instance;
  const Vec3 left = Hub(*game) + Vec3{-1.5f, 0, 0};
  wheel.Rotate({}, left);
  // After 30 frames about 40 % of the turn is done, roughly -10 degrees, which is well inside the
  // bounds checked next.
  game->RunSeconds(0.5);
  const float partway = WheelDegrees(*game);
  ASSERT_LT(partway, -3);
  ASSERT_GT(partway, -20) << "the first turn is still under way";
  wheel.Rotate({}, left);
  game->RunSeconds(12);
  // From about -10 the wheel should end near -35. Had the two requests been added up, it would end
  // near -50.5.
  EXPECT_NEAR(WheelDegrees(*game), partway - 25.26f, 0.2f) << "the rest of the first turn is dropped";
}

TEST(Wheel, AShotThatSettlesTurnsTheWheelByWhereItCameToRest) {
  // The hub has a bubble on either side and two under it, all of different colours, so
  // no shot bursts anything.
  struct Case {
    const char* what;
    Vec2 aim;
    int sign;  // of the turn requested: positive is clockwise
  } cases[] = {
      {"straight up, between the two under the hub", {0, 1}, 0},
      {"at the left bubble", {-1.34f, 3}, 1},
      {"at the right bubble", {1.34f, 3}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = OpenPlaying(76);
    ASSERT_TRUE(game);
    LockLevelRounded& wheel = *LockLevelRounded::Instance;
    static_cast<NullAudio&>(game->engine().audio()).Clear();
    ScriptAction shot;
    shot.kind = ScriptAction::Kind::kShoot;
    shot.x = c.aim.x;
    shot.y = c.aim.y;
    ASSERT_FALSE(game->Perform(shot));
    EXPECT_EQ(game->shotsFired(), 1);
    // The wheel is turned by the game's own handling of the shot here, not by a direct Rotate, so
    // a second creak would mean that one shot was resolved twice.
    EXPECT_EQ(Played(*game, "kreakWheel"), 1) << "one turn for the one shot";
    if (c.sign == 0) {
      // The rest point is a hair off the line, within what the wheel does not move for.
      EXPECT_LT(std::abs(wheel.angle), 0.16f);
      game->RunSeconds(2);
      EXPECT_EQ(WheelDegrees(*game), 0) << "the wheel does not move";
    } else {
      // Multiplying by the sign folds both directions into one check: the left shot needs an angle
      // above 1, the right one an angle below -1.
      EXPECT_GT(wheel.angle * float(c.sign), 1);
      EXPECT_LE(std::abs(wheel.angle), 45);
    }
    game->RunSeconds(12);
    // This also holds for the straight shot, where the wheel stays at 0 and the angle is under
    // 0.16, inside the tolerance of 0.2.
    EXPECT_NEAR(WheelDegrees(*game), -wheel.angle, 0.2f);
  }
}

TEST(Wheel, TheLastColouredBurstFreesTheHubThreeSecondsLaterAndWins) {
  auto game = OpenPlaying(70);
  ASSERT_TRUE(game);
  mainscript& m = *mainscript::Instance;
  GameObject* hub = game->engine().FindWithTag("centerball");
  ASSERT_NE(hub, nullptr);
  // The hub is destroyed before the test ends. The Ref then tests false, which the raw pointer
  // could not tell.
  Ref<GameObject> hubRef = hub->self();
  testing::ResolveShot(testing::SettleShot(*game, 9, 4, BallColor::red));
  EXPECT_EQ(m.countOfPreparedToDestroy, 3);
  m.CheckFreeChicken();  // a second caller in the same frame frees nothing more
  game->RunFrames(1);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::WaitForTarget2) << "play is held at the end of the frame";
  // Stops just short of the 3 s hold, so that the next wait, at most 0.3 s long, brackets the
  // moment the hub is freed.
  game->RunSeconds(2.9);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::WaitForTarget2);
  EXPECT_EQ(m.TargetCounter, 0);
  EXPECT_EQ(testing::TargetsShown(*game), "0/1");
  EXPECT_EQ(testing::TargetIconShown(*game), "bubble_centerball");

  ASSERT_TRUE(game->RunUntil([&] { return m.TargetCounter == 1; }, 0.3));
  // Taken in the frame in which the counter changes, before another one runs, so the dip is
  // measured from where the hub sets off.
  const Vec3 start = hubRef->position();
  EXPECT_EQ(hubRef->GetComponent<SpriteRenderer>()->sortingLayer(), "UI layer");
  game->RunFrames(1);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Win) << "won on the next frame, the hub still flying";
  EXPECT_EQ(testing::TargetsShown(*game), "1/1");
  ASSERT_TRUE(hubRef);
  EXPECT_LT(hubRef->position().y, start.y) << "it dips first";
  EXPECT_NE(hubRef->rotation().ZDegrees(), 0) << "spinning";
  // With the frame already run this is about 0.5 s into the flight, when the hub must be at the
  // counter but still exist. The 0.2 s further down go past its end at 0.6 s.
  game->RunSeconds(0.48);
  ASSERT_TRUE(hubRef);
  // At the HUD's target counter.
  const UiRect::Rect r = game->engine().FindAny("Canvas/TopBar/TargetIcon")->GetComponent<UiRect>()->ScreenRect();
  // The icon is laid out in screen coordinates and the hub moves in the world, so the centre of
  // the icon's rectangle is converted before the two are compared.
  const Vec3 counter = game->engine().mainCamera()->ScreenToWorldPoint({r.x + r.w / 2, r.y + r.h / 2});
  EXPECT_NEAR(hubRef->position().x, counter.x, 0.05f);
  EXPECT_NEAR(hubRef->position().y, counter.y, 0.05f);
  game->RunSeconds(0.2);
  EXPECT_FALSE(hubRef) << "gone 0.6 s after it set off";
  EXPECT_EQ(m.TargetCounter, 1);
}

TEST(Wheel, ABurstThatLeavesColoursResumesPlayAfterThreeSeconds) {
  auto game = OpenPlaying(71);
  ASSERT_TRUE(game);
  mainscript& m = *mainscript::Instance;
  testing::ResolveShot(testing::SettleShot(*game, 9, 4, BallColor::red));
  game->RunFrames(1);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::WaitForTarget2);
  game->RunSeconds(2.9);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::WaitForTarget2);
  ASSERT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::Playing; }, 0.3));
  EXPECT_EQ(m.TargetCounter, 0);
  ASSERT_EQ(mainscript::colorsDict.size(), 1u) << "only blue is left to shoot at";
  EXPECT_EQ(mainscript::colorsDict.at(0), BallColor::blue);
  EXPECT_NE(game->engine().FindWithTag("centerball"), nullptr);
  // Longer than one whole hold, so a check that started itself again would have changed the state
  // by now.
  game->RunSeconds(5);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing) << "no second hold without a burst";
}

// Nothing stops a shot at the top of a wheel level: it rebounds from the hidden bar and, if it
// misses the wheel again on the way down, pops at the bottom as soon as it gets there.
TEST(Wheel, AShotThatMissesTheWheelReboundsFromTheTopAndPopsAtTheBottom) {
  for (const Vec2 aim : {Vec2{3.5f, 4}, Vec2{-3, 4}, Vec2{1.21f, -0.49f}}) {
    SCOPED_TRACE(std::to_string(aim.x) + ", " + std::to_string(aim.y));
    auto game = OpenPlaying(70);
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->RunUntil(testing::Launchable, 5));
    // Held from before the launch, because the box moves on to the next bubble and this one may be
    // destroyed during Perform.
    const Ref<GameObject> shot = testing::CatapultBubble()->self();
    const double launched = game->engine().time();
    ScriptAction shoot;
    shoot.kind = ScriptAction::Kind::kShoot;
    shoot.x = aim.x;
    shoot.y = aim.y;
    EXPECT_EQ(game->Perform(shoot), std::nullopt);
    EXPECT_EQ(game->shotsFired(), 1);
    EXPECT_LT(game->engine().time() - launched, 3) << "not left to wander until it counts as lost";
    // The bubble may be gone already or still be present while it pops. Both are accepted below;
    // one that still exists without being marked Destroyed fails.
    const ball* b = shot ? shot->GetComponent<ball>() : nullptr;
    EXPECT_TRUE(!shot || (b && b->Destroyed())) << "popped, not put on a cell";
    EXPECT_TRUE(game->RunUntil(testing::Launchable, 5)) << "the next bubble can be shot";
  }
}

TEST(Wheel, TheHubCheckRunsOnlyInRoundedLevelsAndAMenuKeepsItsPause) {
  struct Case {
    const char* what;
    int level;
    GameState state;
  } cases[] = {
      {"a star level", 73, GameState::Playing},
      {"a rescue level", 74, GameState::Playing},
      {"a wheel level during a menu", 70, GameState::Pause},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = OpenPlaying(c.level);
    ASSERT_TRUE(game);
    GamePlay::SetGameStatus(c.state);
    // Called directly, with no burst before it. In the menu case, starting a hold would replace
    // Pause with WaitForTarget2, and the 4 s that follow also cover the end of such a hold.
    mainscript::Instance->CheckFreeChicken();
    game->RunSeconds(4);
    EXPECT_EQ(GamePlay::GameStatus(), c.state);
    EXPECT_EQ(mainscript::Instance->TargetCounter, c.level == 73 ? 5 : 0);
  }
}

}  // namespace
}  // namespace hp
