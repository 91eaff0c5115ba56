#pragma once
// Playing a shot's end without its flight: a bubble put into a cell as a settled shot
// is, then resolved as the controller resolves it.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "play/creator_ball.h"
#include "play/grid.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/ui.h"

namespace hp::testing {

// The fixture with its goal panel closed, in play.
inline std::unique_ptr<HeadlessGame> OpenPlaying(int level) {
  auto game = Playing(level);
  if (!game) return nullptr;
  game->RunSeconds(0.5);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing);
  return game;
}

inline ball& SettleShot(HeadlessGame& game, int row, int col, BallColor color) {
  creatorBall& builder = *creatorBall::Instance;
  GameObject* cell = builder.GetSquare(row, col);
  GameObject* shot = builder.createBall(cell->position(), color, false, row);
  cell->GetComponent<Grid>()->SetBusy(shot->self());
  ball& b = *shot->GetComponent<ball>();
  b.mesh = cell->self();
  game.RunFrames(1);  // its colliders reach the physics world
  return b;
}

inline void ResolveShot(ball& shot) {
  mainscript& m = *mainscript::Instance;
  mainscript::lastBall = shot.gameObject().position();
  shot.checkNearestColor();
  m.StartRoutine(m.destroyAloneBall());
}

inline std::string TargetsShown(HeadlessGame& game) {
  GameObject* label = game.engine().FindAny("Canvas/TopBar/Target");
  UiLabel* text = label ? label->GetComponent<UiLabel>() : nullptr;
  return text ? text->text() : "<no counter>";
}

inline std::string TargetIconShown(HeadlessGame& game) {
  GameObject* icon = game.engine().FindAny("Canvas/TopBar/TargetIcon");
  UiImage* image = icon ? icon->GetComponent<UiImage>() : nullptr;
  return image ? image->sprite() : "<no icon>";
}

}  // namespace hp::testing
