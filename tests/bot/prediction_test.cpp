// The landing predictor against the real flight: on boards of every mode, from their start
// and after some play, each aim of a fan is predicted and then shot in the game, and the two
// must settle in the same cell.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <filesystem>
#include <string>
#include <vector>

#include "bot_board.h"
#include "bot_choice.h"
#include "bot_flight.h"
#include "bot_player.h"
#include "headless_game.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/grid.h"
#include "play/main_script.h"

namespace hp {
namespace {

const std::string kLevels = std::string(HEXPOP_SOURCE_ASSETS) + "/../tests/bot/levels";

struct Board {
  int level;
  int shotsFirst;  // the strong player's shots played before the fan
};

struct Tally {
  int same = 0, shot = 0;
};

std::unique_ptr<HeadlessGame> GameAt(const Board& b) {
  HeadlessOptions o;
  o.level = b.level;
  o.levels = kLevels;
  o.seed = 7;
  std::string error;
  auto game = HeadlessGame::Start(std::move(o), &error);
  EXPECT_TRUE(game) << error;
  if (!game) return nullptr;
  game->CloseGoalPanel();
  BotRandom random(1);
  for (int i = 0; i < b.shotsFirst; ++i) {
    if (!AwaitAim(*game)) return nullptr;
    const BotBoard board = ReadBoard(game->engine());
    const BotChoice c = ChooseShot(board, BotSkill::kStrong, random, false);
    ScriptAction a;
    a.kind = ScriptAction::Kind::kShoot;
    const Vec2 p = BotAimPoint(board.launch, c.angle);
    a.x = p.x;
    a.y = p.y;
    if (auto e = game->Perform(a)) {
      std::printf("level %d: shot %d: %s\n", b.level, i, e->c_str());
      return nullptr;
    }
  }
  if (!AwaitAim(*game)) {
    std::printf("level %d after %d shots: %s\n", b.level, b.shotsFirst, GameStateName(GamePlay::GameStatus()));
    return nullptr;
  }
  return game;
}

GameObject* Catapult() {
  const Grid* g = mainscript::Instance->boxCatapult->GetComponent<Grid>();
  return g->Busy();
}

// Predicts and fires one aim of the fan on a fresh game at the board.
void Fire(const Board& b, float angle, Tally& t) {
  auto game = GameAt(b);
  if (!game) return;  // the level ended before the board was reached
  const BotBoard board = ReadBoard(game->engine());
  const BotLanding predicted = BotFlight(board).Predict(BotAimPoint(board.launch, angle));
  if (predicted.end == BotLanding::End::kUnsure) return;
  Ref<GameObject> shot = Catapult()->self();
  ScriptAction a;
  a.kind = ScriptAction::Kind::kShoot;
  const Vec2 p = BotAimPoint(board.launch, angle);
  a.x = p.x;
  a.y = p.y;
  ASSERT_FALSE(game->Perform(a));
  const int real = SettledCell(shot.get());
  ++t.shot;
  if (real == predicted.cell) {
    ++t.same;
    return;
  }
  const auto cellAt = [&](int c) { return c < 0 ? std::string("none") : std::to_string(c / 11) + "," + std::to_string(c % 11); };
  std::cout << "missed: level " << b.level << " after " << b.shotsFirst << " shots, aim " << angle << ": predicted "
                << cellAt(predicted.cell) << " (stop " << predicted.stop.x << ", " << predicted.stop.y << "), real "
                << cellAt(real) << " (stop " << board.ToField(mainscript::lastBall.xy()).x << ", "
                << board.ToField(mainscript::lastBall.xy()).y << ")\n";
}

// Eight boards of every mode and kind of bubble, each from its start and after four and
// nine shots of the strong player; a fan of aims on each, all of them aims that shoot (a
// release too low, beside the catapult, fires nothing).
TEST(Prediction, LandsWhereTheShotLands) {
  Tally all;
  for (int level = 1; level <= 8; ++level) {
    Tally t;
    for (int shotsFirst : {0, 4, 9})
      for (int i = 0; i < 17; ++i) Fire({level, shotsFirst}, -0.85f + 1.58f * float(i) / 16 + 0.013f * float(shotsFirst), t);
    std::printf("board %d: %d of %d shots land as predicted\n", level, t.same, t.shot);
    EXPECT_GE(t.shot, 8) << "board " << level << ": too few aims predicted at all";
    all.same += t.same;
    all.shot += t.shot;
  }
  std::printf("in all: %d of %d\n", all.same, all.shot);
  EXPECT_GE(all.same, 0.98 * all.shot);
}

}  // namespace
}  // namespace hp
