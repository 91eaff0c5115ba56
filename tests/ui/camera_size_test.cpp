// The map camera's zoom by screen shape, and the map filling every screen around it.
#include "ui/camera_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_fixture.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace hp {
namespace {

struct Shape {
  float w, h;
  float size;
};

// The listed shapes keep their sizes; the others show the map's 8 units across, or on a
// screen near square or wider, 5 units each way from the centre.
const Shape kShapes[] = {
    {540, 960, 7.1f},   {1080, 1920, 7.1f}, {1200, 1920, 6.4f},  {1440, 2160, 6.0f}, {768, 1024, 5.34f},
    {1080, 1800, 6.68f}, {1024, 1280, 5.0f}, {1080, 2340, 4 * 2340.0f / 1080}, {720, 1600, 4 * 1600.0f / 720},
    {1280, 720, 5.0f},  {1000, 1000, 5.0f}, {2340, 1080, 5.0f},
};

TEST(CameraSize, ListedShapesAndTheWholeWidthForTheRest) {
  CameraSize sizing;
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(int(s.w)) + "x" + std::to_string(int(s.h)));
    EXPECT_NEAR(sizing.SizeFor({s.w, s.h}), s.size, 1e-4f);
    // Half the height shown over the shape is half the width shown.
    EXPECT_GE(2 * sizing.SizeFor({s.w, s.h}) * s.w / s.h, 8 - 0.02f) << "the map's whole width shows";
  }
  EXPECT_FALSE(CameraSize::ListedSize({1080, 2340})) << "2.17 is not listed";
}

TEST(CameraSize, TheMapSceneFillsEveryScreenAndFollowsAResize) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(int(s.w)) + "x" + std::to_string(int(s.h)));
    HeadlessOptions o = testing::FixtureOptions(1);
    o.scene = "map";
    o.screenSize = {s.w, s.h};
    auto game = testing::StartGame(std::move(o));
    ASSERT_TRUE(game);
    game->RunFrames(1);
    Engine& e = game->engine();
    Camera* cam = e.mainCamera();
    ASSERT_TRUE(cam);
    EXPECT_NEAR(cam->orthographicSize(), s.size, 1e-4f);
    // Every corner of the screen is on the map's ground.
    int covered = 0;
    for (Vec2 corner : {Vec2{0, 0}, Vec2{s.w, 0}, Vec2{0, s.h}, Vec2{s.w, s.h}}) {
      const Vec3 p = cam->ScreenToWorldPoint(corner);
      bool on = false;
      for (const Ref<GameObject>& child : e.FindAny("Land")->children())
        if (const GameObject* g = child.get(); g && g->name() == "Ground") {
          const SpriteRenderer* tile = g->GetComponent<SpriteRenderer>();
          const Vec3 c = g->position();
          on |= std::abs(p.x - c.x) <= tile->size().x / 2 && std::abs(p.y - c.y) <= tile->size().y / 2;
        }
      covered += on;
    }
    EXPECT_EQ(covered, 4);
  }
  HeadlessOptions o = testing::FixtureOptions(1);
  o.scene = "map";
  auto game = testing::StartGame(std::move(o));
  ASSERT_TRUE(game);
  game->RunFrames(1);
  game->engine().SetScreenSize({1080, 2340});
  game->RunFrames(1);
  EXPECT_NEAR(game->engine().mainCamera()->orthographicSize(), 4 * 2340.0f / 1080, 1e-4f);
}

TEST(CameraSize, OutsideTheMapTheSceneKeepsItsSize) {
  Engine engine;
  Ref<GameObject> cam = engine.CreateObject("Camera");
  cam->AddComponent<Camera>().SetOrthographicSize(3);
  cam->AddComponent<CameraSize>();
  engine.RunFrame();
  EXPECT_FLOAT_EQ(cam->GetComponent<Camera>()->orthographicSize(), 3);
}

}  // namespace
}  // namespace hp
