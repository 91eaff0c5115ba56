#pragma once
// Starts the headless game on a small fixture level.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "headless_game.h"
#include "level/grid.h"

namespace hp::testing {

inline std::unique_ptr<HeadlessGame> StartFixture(int level, std::uint64_t seed = 1) {
  Grid::waitForAnim = false;
  HeadlessOptions o;
  o.level = level;
  o.seed = seed;
  o.levels = std::string(HEXPOP_TEST_FIXTURES) + "/levels";
  o.captureLog = true;
  std::string error;
  auto game = HeadlessGame::Start(std::move(o), &error);
  EXPECT_TRUE(game) << error;
  return game;
}

}  // namespace hp::testing
