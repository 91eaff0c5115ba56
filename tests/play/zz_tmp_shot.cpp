/*
 * Saves a picture of a level with its wheel caught partway through a turn, 0.6 seconds after the
 * request. Environment variables choose the level, 72 by default, and its directory; SHOT_OUT must
 * name the output file.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include "play/lock_level_rounded.h"
#include "platform/sdl_video.h"
#include "settle.h"
namespace hp {
TEST(TmpShot, MidTurn) {
  const char* lvl = std::getenv("SHOT_LEVEL");
  const char* levels = std::getenv("SHOT_LEVELS");
  HeadlessOptions o = testing::FixtureOptions(lvl ? std::atoi(lvl) : 72);
  if (levels) o.levels = levels;
  auto game = testing::StartGame(std::move(o));
  ASSERT_TRUE(game->CloseGoalPanel());
  game->RunSeconds(1);
  Vec3 hub = game->engine().Find("-Meshes")->position();
  if (LockLevelRounded::Instance) LockLevelRounded::Instance->Rotate({}, hub + Vec3{-2.0f, -1.0f, 0});
  game->RunSeconds(0.6);
  std::string err;
  ASSERT_TRUE(SaveScreenshot(game->engine(), std::getenv("SHOT_OUT"), &err)) << err;
}
}
