#pragma once
// Shared by the creature tests: the play scene opened on a fixture, and bubbles placed as
// falls and shots would leave them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_fixture.h"
#include "play/creator_ball.h"
#include "level/layers.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace hp::testing {

// Level 60: a top row and four pairs below it, nothing else going on.
inline std::unique_ptr<HeadlessGame> OpenPlay(double settle = 0.5) {
  // Process-wide, so a hot combo of an earlier game would still double pot points.
  mainscript::doubleScore = 1;
  auto game = StartFixture(60);
  if (!game) return nullptr;
  EXPECT_TRUE(game->CloseGoalPanel());
  game->RunSeconds(settle);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing);
  return game;
}

inline NullAudio& Audio(HeadlessGame& game) { return static_cast<NullAudio&>(game.engine().audio()); }

// A bubble released into free fall straight down from `at` (no sideways kick).
inline Ref<GameObject> DropBubble(Vec3 at) {
  GameObject* made = creatorBall::Instance->createBall(at);
  made->GetComponent<ball>()->StartFall();
  made->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  return made->self();
}

// A bubble flying as a shot does: no gravity, its own velocity, circle shape on.
inline Ref<GameObject> FlyingBubble(Vec3 at, Vec2 velocity) {
  GameObject* made = creatorBall::Instance->createBall(at);
  made->SetParent({});
  made->SetLayer(layer::kNewBall);
  auto& body = made->AddComponent<Rigidbody2D>();
  body.SetGravityScale(0);
  body.SetVelocity(velocity);
  made->GetComponent<CircleCollider2D>()->SetEnabled(true);
  return made->self();
}

// The floating payouts shown so far, by value.
inline int PayoutsShown(HeadlessGame& game, const std::string& value) {
  int n = 0;
  for (const auto& child : game.engine().Find("CanvasScore")->children())
    if (TextMesh* t = child->GetComponent<TextMesh>(); t && t->text() == value) ++n;
  return n;
}

inline int Warnings(HeadlessGame& game) {
  int n = 0;
  for (const auto& line : game.engine().log().Lines()) n += line.warning;
  return n;
}

}  // namespace hp::testing
