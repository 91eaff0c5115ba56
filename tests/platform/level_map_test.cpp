// The level map widget on its own: what a tap, a drag, a glide and the wheel do, with the
// progress it reads from the stored settings.
#include "platform/level_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace hp {
namespace {

// Five markers 4 units apart up a map 0 … 30 tall, seen by a camera 10 units high on a
// 540 × 960 screen (96 pixels a unit). Stars are stored under "stars<n>".
class LevelMapTest : public ::testing::Test {
 protected:
  LevelMapTest() {
    Ref<GameObject> cam = engine_.CreateObject("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>().SetOrthographicSize(5);
    camera_ = cam;
    Ref<GameObject> holder = engine_.CreateObject("Map");
    map_ = holder->AddComponent<LevelMap>().SelfRef<LevelMap>();
    for (int n = 1; n <= 5; ++n) {
      Ref<GameObject> marker = engine_.CreateObject("Level" + std::to_string(n), holder);
      marker->SetPosition({0, 4.0f * float(n), 0});
      marker->AddComponent<SpriteRenderer>();
      LevelMap::Marker m;
      m.number = n;
      m.object = marker;
      m.lock = engine_.CreateObject("Lock", marker);
      for (int i = 0; i < 3; ++i)
        m.stars[std::size_t(i)] =
            engine_.CreateObject("Star", marker)->AddComponent<SpriteRenderer>().SelfRef<SpriteRenderer>();
      map_->markers.push_back(m);
    }
    map_->view = cam;
    map_->player = engine_.CreateObject("Player", holder);
    map_->bottom = 0;
    map_->top = 30;
    map_->starsKey = [](int n) { return "stars" + std::to_string(n); };
    map_->markerSprite = "open";
    map_->lockedMarkerSprite = "locked";
    map_->starOn = "on";
    map_->starOff = "off";
    subscription_ = LevelMap::SubscribeLevelSelected(
        [this](GameObject*, const LevelSelectedArgs& args) { selected_.push_back(args.Number); });
    Reopen();
  }
  ~LevelMapTest() override { LevelMap::UnsubscribeLevelSelected(subscription_); }

  ScriptedInput& input() { return static_cast<ScriptedInput&>(engine_.inputSource()); }
  void Run(int extraFrames = 1) {
    while (!input().Idle()) engine_.RunFrame();
    for (int i = 0; i < extraFrames; ++i) engine_.RunFrame();
  }
  Vec2 ScreenOf(int level) {
    return camera_->GetComponent<Camera>()->WorldToScreenPoint(map_->FindMarker(level)->object->position());
  }
  float ViewY() const { return camera_->position().y; }
  void Store(int level, int stars) { engine_.settings().SetInt("stars" + std::to_string(level), stars); }
  // Refreshes as a map becoming active does.
  void Reopen() {
    map_->gameObject().SetActive(false);
    map_->gameObject().SetActive(true);
  }

  Engine engine_;
  Ref<GameObject> camera_;
  Ref<LevelMap> map_;
  std::vector<int> selected_;
  int subscription_ = 0;
};

TEST_F(LevelMapTest, LocksStarsPlayerAndViewFollowTheStoredStars) {
  Store(1, 3);
  Store(2, 1);
  Reopen();
  engine_.RunFrame();
  const struct {
    int level;
    bool locked;
    const char* look;
    std::vector<const char*> stars;  // empty: hidden
  } expect[] = {
      {1, false, "open", {"on", "on", "on"}},
      {2, false, "open", {"on", "off", "off"}},
      {3, false, "open", {"off", "off", "off"}},
      {4, true, "locked", {}},
      {5, true, "locked", {}},
  };
  for (const auto& e : expect) {
    SCOPED_TRACE(e.level);
    const LevelMap::Marker& m = *map_->FindMarker(e.level);
    EXPECT_EQ(m.lock->activeSelf(), e.locked);
    EXPECT_EQ(m.object->GetComponent<SpriteRenderer>()->sprite(), e.look);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(m.stars[i]->gameObject().activeSelf(), !e.stars.empty());
      if (!e.stars.empty()) {
        EXPECT_EQ(m.stars[i]->sprite(), e.stars[i]);
      }
    }
  }
  EXPECT_EQ(map_->HighestOpen(), 3);
  EXPECT_FLOAT_EQ(map_->player->position().y, 12);
  EXPECT_FLOAT_EQ(ViewY(), 12) << "centred on the player's level";
  // With nothing stored only level 1 is open, and the view stops at the map's bottom.
  engine_.settings().SetInt("stars1", 0);
  engine_.settings().SetInt("stars2", 0);
  Reopen();
  EXPECT_EQ(map_->HighestOpen(), 1);
  EXPECT_FLOAT_EQ(map_->player->position().y, 4);
  EXPECT_FLOAT_EQ(ViewY(), 5);
}

TEST_F(LevelMapTest, ATapOnAnOpenMarkerRaisesItsNumberAndWalksThePlayerThere) {
  Store(1, 2);
  Reopen();
  input().Tap(ScreenOf(1));
  Run();
  input().Tap(ScreenOf(3));  // locked: level 2 has no star
  Run();
  input().Tap(ScreenOf(2) + Vec2{0, 150});  // between two markers
  Run();
  EXPECT_EQ(selected_, std::vector<int>{1});
  Run(int(LevelMap::kPlayerWalkSeconds * 60) + 2);
  EXPECT_FLOAT_EQ(map_->player->position().y, 4) << "walked to level 1, and not on to the locked level 3";
  // Nobody listening: nothing to raise, the player still walks.
  LevelMap::UnsubscribeLevelSelected(subscription_);
  EXPECT_FALSE(LevelMap::HasLevelSelectedHandlers());
  input().Tap(ScreenOf(2));
  Run(30);
  EXPECT_EQ(selected_.size(), 1u);
  EXPECT_FLOAT_EQ(map_->player->position().y, 8);
}

TEST_F(LevelMapTest, ADragScrollsWithAGlideAndIsNeverATap) {
  const float start = ViewY();
  const Vec2 at = ScreenOf(1);
  // Down by 192 pixels, 2 world units, over four frames; back up to where it began.
  input().Press(at);
  for (int i = 1; i <= 4; ++i) input().Move(at + Vec2{0, 48.0f * float(i)});
  input().Move(at);
  input().Release(at);
  Run(1);
  EXPECT_TRUE(selected_.empty()) << "a press that travelled is a drag, wherever it ends";
  EXPECT_EQ(map_->speed(), 0) << "flung against the bottom, it stops there";
  EXPECT_FLOAT_EQ(ViewY(), start);
  // Down again and let go while moving: the map glides on, slows and stops.
  input().Press(at);
  for (int i = 1; i <= 4; ++i) input().Move(at + Vec2{0, 48.0f * float(i)});
  input().Release(at + Vec2{0, 240});
  Run(0);
  const float released = ViewY();
  EXPECT_NEAR(released - start, 2.5f, 1e-3f) << "the point under the finger stays under it";
  EXPECT_GT(map_->speed(), 0);
  Run(10);
  EXPECT_GT(ViewY(), released);
  Run(240);
  EXPECT_EQ(map_->speed(), 0);
  const float rest = ViewY();
  Run(10);
  EXPECT_EQ(ViewY(), rest);
  EXPECT_TRUE(selected_.empty());
}

TEST_F(LevelMapTest, APressOnAGlidingMapCatchesItWithoutATap) {
  const Vec2 at = ScreenOf(1);
  input().Press(at);
  for (int i = 1; i <= 3; ++i) input().Move(at + Vec2{0, 60.0f * float(i)});
  input().Release(at + Vec2{0, 180});
  Run(0);
  ASSERT_GT(map_->speed(), 1);
  input().Tap(ScreenOf(1));
  Run(0);
  EXPECT_EQ(map_->speed(), 0);
  EXPECT_TRUE(selected_.empty());
  input().Tap(ScreenOf(1));
  Run();
  EXPECT_EQ(selected_, std::vector<int>{1}) << "once still, a tap is a tap again";
}

TEST_F(LevelMapTest, TheWheelScrollsWithinTheMap) {
  EXPECT_FLOAT_EQ(ViewY(), 5);
  input().Wheel(2);
  Run();
  EXPECT_FLOAT_EQ(ViewY(), 5 + 2 * LevelMap::kWheelStep);
  input().Wheel(-1);
  Run();
  EXPECT_FLOAT_EQ(ViewY(), 5 + LevelMap::kWheelStep);
  input().Wheel(100);
  Run();
  EXPECT_FLOAT_EQ(ViewY(), 25) << "the top of the view at the top of the map";
  input().Wheel(-100);
  Run();
  EXPECT_FLOAT_EQ(ViewY(), 5);
}

TEST_F(LevelMapTest, TheInterfaceAboveTheMapTakesItsPresses) {
  Ref<GameObject> canvas = engine_.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  const Vec2 at = ScreenOf(1);
  // A small panel (the reference screen is the screen here) over the first marker's middle.
  Ref<GameObject> panel = engine_.CreateObject("Panel", canvas);
  auto& rect = panel->AddComponent<UiRect>();
  rect.SetAnchor({0, 1});
  rect.SetPosition({at.x, -at.y});
  rect.SetSize({20, 20});
  input().Tap(at);
  Run();
  input().Wheel(3);
  input().Move(at);
  Run();
  EXPECT_TRUE(selected_.empty());
  EXPECT_FLOAT_EQ(ViewY(), 5) << "nor does the wheel turn the map under the panel";
  // Pressed on the marker beside the panel, released on the panel: not a tap either.
  input().Press(at + Vec2{0, 12});
  input().Release(at);
  Run();
  EXPECT_TRUE(selected_.empty());
  panel->SetActive(false);
  input().Tap(at);
  Run();
  EXPECT_EQ(selected_, std::vector<int>{1});
}

TEST_F(LevelMapTest, ATallerViewIsKeptInsideTheMap) {
  map_->ScrollTo(100);
  EXPECT_FLOAT_EQ(ViewY(), 25);
  camera_->GetComponent<Camera>()->SetOrthographicSize(8);
  engine_.RunFrame();
  EXPECT_FLOAT_EQ(ViewY(), 22);
  camera_->GetComponent<Camera>()->SetOrthographicSize(20);  // taller than the map
  engine_.RunFrame();
  EXPECT_FLOAT_EQ(ViewY(), 15);
}

}  // namespace
}  // namespace hp
