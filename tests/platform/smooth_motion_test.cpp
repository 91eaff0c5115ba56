// Moving bodies are drawn between their last two physics poses, so they move every frame
// although physics steps at 50 Hz and frames come at 60 Hz; game code reads the real pose.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/drawn_pose.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/screenshot.h"
#include "platform/video_fixture.h"

namespace hp {
namespace {

using testing::Near;

// A weightless body flying at `velocity` (units/s) and turning at `spin` (degrees/s).
GameObject& Flying(Engine& e, Vec2 at, Vec2 velocity, float spin = 0, BodyType type = BodyType::kDynamic) {
  Ref<GameObject> g = e.CreateObject("shot");
  g->SetPosition(at);
  g->AddComponent<CircleCollider2D>().SetRadius(0.25f);
  auto& rb = g->AddComponent<Rigidbody2D>();
  rb.bodyType = type;
  rb.gravityScale = 0;
  rb.SetVelocity(velocity);
  rb.SetAngularVelocity(spin);
  return *g;
}

struct Frame {
  float drawnX, realX, drawnDegrees;
  bool stepped;  // a physics step ran in this frame
};

std::vector<Frame> Record(Engine& e, const GameObject& g, int frames) {
  std::vector<Frame> out;
  for (int i = 0; i < frames; ++i) {
    const float before = g.position().x;
    e.RunFrame();
    const DrawnPose p = DrawnPoseOf(e, g);
    out.push_back({p.position.x, g.position().x, p.degrees, g.position().x != before});
  }
  return out;
}

TEST(SmoothMotion, AFlyingBodyIsDrawnFurtherEveryFrameAtAnEvenPace) {
  for (const BodyType type : {BodyType::kDynamic, BodyType::kKinematic}) {
    Engine e;
    const float speed = 18;  // a shot's speed
    GameObject& shot = Flying(e, {-4, 0}, {speed, 0}, 0, type);
    const std::vector<Frame> frames = Record(e, shot, 60);
    int idle = 0;
    for (std::size_t i = 2; i < frames.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "frame " << i << (type == BodyType::kDynamic ? " dynamic" : " kinematic"));
      // One frame of flight each frame, whether or not physics stepped.
      EXPECT_NEAR(frames[i].drawnX - frames[i - 1].drawnX, speed / 60, 1e-3);
      // Drawn where the body was one step ago: never ahead of the simulation.
      EXPECT_LE(frames[i].drawnX, frames[i].realX + 1e-4);
      EXPECT_GE(frames[i].drawnX, frames[i].realX - speed * 0.02f - 1e-4);
      if (!frames[i].stepped) {
        ++idle;
        EXPECT_EQ(frames[i].realX, frames[i - 1].realX) << "game code sees the body stand still";
      }
    }
    EXPECT_GE(idle, 9) << "10 frames in 60 run no step";
  }
}

TEST(SmoothMotion, ATurningBodyCarriesItsChildrenAlong) {
  Engine e;
  GameObject& body = Flying(e, {0, 0}, {6, 0}, 90);
  Ref<GameObject> child = e.CreateObject("sprite", body.self());
  child->SetLocalPosition({1, 0});
  Ref<GameObject> grandchild = e.CreateObject("glow", child);
  grandchild->SetLocalPosition({0, 0.5f});
  float lastDegrees = -1;
  for (int i = 0; i < 30; ++i) {
    e.RunFrame();
    const DrawnPose b = DrawnPoseOf(e, body), c = DrawnPoseOf(e, *child), gc = DrawnPoseOf(e, *grandchild);
    SCOPED_TRACE(::testing::Message() << "frame " << i);
    // The children keep their place on the drawn body, turned with it.
    const Vec2 arm = Rotated({1, 0}, b.degrees), tip = Rotated({1, 0.5f}, b.degrees);
    EXPECT_NEAR(c.position.x, b.position.x + arm.x, 1e-4);
    EXPECT_NEAR(c.position.y, b.position.y + arm.y, 1e-4);
    EXPECT_NEAR(gc.position.x, b.position.x + tip.x, 1e-4);
    EXPECT_NEAR(gc.position.y, b.position.y + tip.y, 1e-4);
    EXPECT_NEAR(c.degrees, b.degrees, 1e-3);
    if (i >= 2) {
      EXPECT_NEAR(b.degrees - lastDegrees, 90.0f / 60, 1e-3) << "the turn is smooth too";
    }
    lastDegrees = b.degrees;
  }
}

TEST(SmoothMotion, PlacedByCodeIsDrawnWhereItWasPutNotSmeared) {
  Engine e;
  GameObject& shot = Flying(e, {-4, 0}, {18, 0});
  Record(e, shot, 10);
  // Between steps: drawn at the new place at once.
  while (true) {
    e.RunFrame();
    if (e.physicsAlpha() > 0.5) break;
  }
  shot.SetPosition({3, 2});
  DrawnPose p = DrawnPoseOf(e, shot);
  EXPECT_FLOAT_EQ(p.position.x, 3);
  EXPECT_FLOAT_EQ(p.position.y, 2);
  // Through the next steps it flies on from there, never from between the old place and the new.
  shot.SetPosition({-3, 1});
  for (const Frame& f : Record(e, shot, 20)) {
    EXPECT_GE(f.drawnX, -3 - 1e-4);
    EXPECT_LE(f.drawnX, f.realX + 1e-4);
  }
  EXPECT_FLOAT_EQ(DrawnPoseOf(e, shot).position.y, 1);
}

TEST(SmoothMotion, PlacedAndQueriedBeforeTheNextStepIsStillDrawnWhereItWasPut) {
  Engine e;
  GameObject& shot = Flying(e, {-4, 0}, {18, 0});
  Record(e, shot, 7);  // frame 7 runs no step
  shot.SetPosition({2, 3});
  // A query moves the body to its object at once; drawing must not take that for the step.
  e.physics().OverlapCircleAll({0, 0}, 1);
  const DrawnPose p = DrawnPoseOf(e, shot);
  EXPECT_FLOAT_EQ(p.position.x, 2);
  EXPECT_FLOAT_EQ(p.position.y, 3);
}

TEST(SmoothMotion, ABodyThatGrowsOrIsTintedStillMovesEveryFrame) {
  Engine e;
  GameObject& shot = Flying(e, {-4, 0}, {18, 0});
  shot.AddComponent<SpriteRenderer>();
  float last = DrawnPoseOf(e, shot).position.x;
  for (int i = 0; i < 30; ++i) {
    e.RunFrame();
    shot.SetLocalScale({1 + 0.01f * float(i), 1 + 0.01f * float(i), 1});
    SpriteRenderer* sprite = shot.GetComponent<SpriteRenderer>();
    Color tint = sprite->color();
    tint.a = 1 - 0.01f * float(i);
    sprite->SetColor(tint);
    const float x = DrawnPoseOf(e, shot).position.x;
    if (i >= 2) {
      EXPECT_NEAR(x - last, 18.0f / 60, 1e-3) << "frame " << i;
    }
    last = x;
  }
}

TEST(SmoothMotion, RestingBodiesAndStaticShapesAreDrawnWhereTheyAre) {
  Engine e;
  GameObject& resting = Flying(e, {1, 1}, {0, 0});
  GameObject& wall = *e.CreateObject("wall");
  wall.SetPosition({-2, 0.5f});
  wall.AddComponent<BoxCollider2D>();
  GameObject& stopped = Flying(e, {0, -2}, {10, 0});
  for (int i = 0; i < 12; ++i) e.RunFrame();
  stopped.GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  for (int i = 0; i < 3; ++i) e.RunFrame();  // a step with no motion
  for (const GameObject* g : {&resting, &wall, &stopped}) {
    const DrawnPose p = DrawnPoseOf(e, *g);
    EXPECT_EQ(p.position.x, g->position().x) << g->name();
    EXPECT_EQ(p.position.y, g->position().y) << g->name();
  }
}

// The same through the real drawing: a frame just after a step shows a fast body a whole
// step behind its real place.
TEST(SmoothMotion, TheDrawnPictureShowsTheInterpolatedPlace) {
  testing::UseDummyDrivers();
  testing::TempAssets assets;
  EngineOptions o;
  o.assetsDir = assets.dir();
  Engine e(std::move(o));
  auto cam = e.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->SetPosition({0, 0, -10});
  auto& camera = cam->AddComponent<Camera>();
  camera.SetOrthographicSize(5);  // 96 pixels a unit
  camera.SetBackground(Color::Rgb(0x336699));
  GameObject& shot = Flying(e, {-2, 0}, {15, 0});
  auto& sprite = shot.AddComponent<SpriteRenderer>();
  sprite.SetSprite("white");
  sprite.SetColor(Color::Rgb(0xff0000));
  sprite.SetSize({0.2f, 0.2f});
  for (int i = 0; i < 6; ++i) e.RunFrame();  // frame 6 ends on a step: alpha 0
  ASSERT_LT(e.physicsAlpha(), 1e-3);
  const auto png = assets.File("motion.png");
  std::string error;
  ASSERT_TRUE(SaveScreenshot(e, png, &error)) << error;
  const testing::Picture p(png);
  ASSERT_TRUE(p.ok());
  const Vec2 drawn = camera.WorldToScreenPoint(DrawnPoseOf(e, shot).position);
  const Vec2 real = camera.WorldToScreenPoint(shot.position());
  ASSERT_GT(real.x - drawn.x, 25) << "0.3 units apart";
  EXPECT_TRUE(Near(p.At(drawn.x, drawn.y), Color::Rgb(0xff0000)));
  EXPECT_TRUE(Near(p.At(real.x, real.y), Color::Rgb(0x336699)));
}

}  // namespace
}  // namespace hp
