#pragma once
// Starts the headless game on a small fixture level.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "headless_game.h"

namespace hp::testing {

inline HeadlessOptions FixtureOptions(int level, std::uint64_t seed = 1) {
  HeadlessOptions o;
  o.level = level;
  o.seed = seed;
  o.levels = std::string(HEXPOP_TEST_FIXTURES) + "/levels";
  o.captureLog = true;
  return o;
}

inline std::unique_ptr<HeadlessGame> StartGame(HeadlessOptions options) {
  std::string error;
  auto game = HeadlessGame::Start(std::move(options), &error);
  EXPECT_TRUE(game) << error;
  return game;
}

inline std::unique_ptr<HeadlessGame> StartFixture(int level, std::uint64_t seed = 1) {
  return StartGame(FixtureOptions(level, seed));
}

// The fixture with its goal panel closed, as a player starts it.
inline std::unique_ptr<HeadlessGame> Playing(int level) {
  auto game = StartFixture(level);
  if (game) {
    EXPECT_TRUE(game->CloseGoalPanel());
  }
  return game;
}

}  // namespace hp::testing
