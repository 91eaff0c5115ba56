// The aim guide, driven by a held press in the headless game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "shot_support.h"
#include "play/grid.h"
#include "level/layers.h"
#include "play/color_ball_script.h"
#include "play/draw_line.h"
#include "play/line_point.h"
#include "play/main_script.h"
#include "play/remain_line.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/screenshot.h"
#include "platform/ui.h"
#include "platform/video_fixture.h"

namespace hp {
namespace {

constexpr float kWallFace = 3.95f;  // inner faces of the side walls, x = ±3.95

// Distance of p from the line through a along the unit vector u.
float OffLine(Vec2 p, Vec2 a, Vec2 u) {
  const Vec2 d = p - a;
  return std::abs(d.x * u.y - d.y * u.x);
}

class AimGuide : public ::testing::Test {
 protected:
  void SetUp() override {
    game = testing::StartFixture(1);
    ASSERT_TRUE(game->CloseGoalPanel());
    ASSERT_TRUE(game->RunUntil([] { return Catapult() != nullptr; }, 5));
    game->RunSeconds(2.5);  // the field has scrolled into view and the bugs sit on their places
    guide = game->engine().FindObjectOfType<DrawLine>();
    ASSERT_NE(guide, nullptr);
    start = guide->gameObject().position().xy();
  }
  void TearDown() override { mainscript::StopControl = false; }

  static GameObject* Catapult() {
    mainscript* m = mainscript::Instance.get();
    GameObject* box = m ? m->boxCatapult.get() : nullptr;
    Grid* g = box ? box->GetComponent<Grid>() : nullptr;
    return g ? g->Busy() : nullptr;
  }
  Vec2 Screen(Vec2 world) const { return game->engine().mainCamera()->WorldToScreenPoint(world); }
  void Press(Vec2 world) {
    game->input().Press(Screen(world));
    game->RunFrames(1);
  }
  void Move(Vec2 world) {
    game->input().Move(Screen(world));
    game->RunFrames(1);
  }
  // Below the catapult line, so the release launches nothing.
  void Release() {
    game->input().Release(Screen({0.5f, -3}));
    game->RunFrames(1);
  }

  template <std::size_t N>
  static std::vector<GameObject*> Visible(const std::array<Ref<GameObject>, N>& dots) {
    std::vector<GameObject*> out;
    for (const auto& d : dots)
      if (d->template GetComponent<SpriteRenderer>()->enabled()) out.push_back(d.get());
    return out;
  }
  std::size_t VisibleCount() const { return Visible(guide->pointers).size() + Visible(guide->pointers2).size(); }
  static Vec2 StartOf(GameObject* dot) { return dot->GetComponent<LinePoint>()->startPoint; }
  Vec2 LineVertex(int i) const { return guide->line->positions()[std::size_t(i)].xy(); }

  // The nearest bubble the segment from the guide's start toward `aim` meets.
  std::optional<Vec2> FirstBubbleHit(Vec2 aim) {
    const Vec2 far = start + Normalized(aim - start) * DrawLine::kCastLength;
    const auto hits = game->engine().physics().LinecastAll(start, far, layer::Bit(layer::kBall));
    if (hits.empty()) return std::nullopt;
    return hits.front().point;
  }

  std::unique_ptr<HeadlessGame> game;
  DrawLine* guide = nullptr;
  Vec2 start;
};

TEST_F(AimGuide, DotsRunFromTheCatapultToTheFirstBubble) {
  const Vec2 aim{0.3f, 0};
  const std::optional<Vec2> bubble = FirstBubbleHit(aim);
  ASSERT_TRUE(bubble) << "the fixture's field lies on this aim";
  Press(aim);

  const Vec2 end = DrawLine::waypoints[1];
  EXPECT_TRUE(PointsEqual(end, *bubble)) << end.x << ", " << end.y;
  EXPECT_TRUE(PointsEqual(DrawLine::waypoints[2], *bubble));
  EXPECT_TRUE(PointsEqual(LineVertex(1), *bubble));
  EXPECT_TRUE(PointsEqual(LineVertex(2), *bubble));

  // Dots 2/3 apart from the start up to the contact; the last placed one stays hidden.
  const float length = Distance(start, end);
  const auto dots = Visible(guide->pointers);
  const int placed = int(std::ceil(length * 1.5f));
  EXPECT_EQ(int(dots.size()), placed - 1) << "length " << length;
  const Vec2 u = Normalized(end - start);
  for (std::size_t i = 0; i < dots.size(); ++i) {
    EXPECT_LT(OffLine(StartOf(dots[i]), start, u), 1e-4f);
    EXPECT_NEAR(Distance(StartOf(dots[i]), start), float(i) / 1.5f, 1e-4f);
  }
  EXPECT_TRUE(Visible(guide->pointers2).empty()) << "no reflection off a bubble";
}

TEST_F(AimGuide, SideWallsMirrorTheGuideWithTwoDotsShowing) {
  struct Case {
    const char* wall;
    Vec2 aim;
  } cases[] = {{"right", {3.5f, -1.2f}}, {"left", {-3.5f, -1.2f}}, {"right, steeper", {3, -1.2f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wall);
    Press(c.aim);
    const Vec2 d = Normalized(c.aim - start);
    const Vec2 hit = DrawLine::waypoints[1];
    EXPECT_NEAR(std::abs(hit.x), kWallFace, 1e-4f);
    EXPECT_GT(hit.x * d.x, 0) << "the wall on the side aimed at";
    EXPECT_LT(OffLine(hit, start, d), 1e-3f);
    // The line shows the finger's point, then the far mirrored point.
    EXPECT_TRUE(PointsEqual(LineVertex(1), c.aim));
    EXPECT_TRUE(PointsEqual(LineVertex(2), DrawLine::waypoints[2]));

    const auto reflected = Visible(guide->pointers2);
    ASSERT_EQ(reflected.size(), 2u);
    EXPECT_TRUE(PointsEqual(StartOf(reflected[0]), hit));
    const Vec2 mirrored{-d.x, d.y};
    const Vec2 away = StartOf(reflected[1]) - StartOf(reflected[0]);
    EXPECT_NEAR(Length(away), 0.5f, 1e-4f);
    EXPECT_LT(AngleBetween(away, mirrored), 3.0f) << "up to the far point's offset from the wall";
    for (GameObject* dot : Visible(guide->pointers)) EXPECT_LE(Distance(StartOf(dot), start), Distance(hit, start));
    Release();
    EXPECT_EQ(VisibleCount(), 0u);
  }
}

TEST_F(AimGuide, OnlyTheGameOverLineAndTheWheelBorderAreCrossed) {
  // A border across the aim, below the field.
  Engine& e = game->engine();
  struct Case {
    const char* name;
    bool crossed;
    Vec2 aim;  // a new point each time: a press where the last one ended re-places nothing
  } cases[] = {{"GameOverBorder", true, {0.3f, 0}}, {"borderForRoundedLevels", true, {0.2f, 0}}, {"Wall", false, {0.1f, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Vec2> bubble = FirstBubbleHit(c.aim);
    ASSERT_TRUE(bubble);
    Ref<GameObject> bar = e.CreateObject(c.name);
    bar->SetLayer(layer::kBorder);
    bar->SetPosition({0, -1, 0});
    auto& box = bar->AddComponent<BoxCollider2D>();
    box.SetSize({8, 0.1f});
    box.SetTrigger(true);
    Press(c.aim);
    const auto first = Visible(guide->pointers);
    ASSERT_FALSE(first.empty());
    if (c.crossed) {
      EXPECT_TRUE(PointsEqual(DrawLine::waypoints[1], *bubble));
      EXPECT_GT(StartOf(first.back()).y, -1) << "dots beyond the border";
      EXPECT_TRUE(Visible(guide->pointers2).empty());
    } else {
      EXPECT_NEAR(DrawLine::waypoints[1].y, -1.05f, 1e-4f) << "stopped on the bar";
      EXPECT_LT(StartOf(first.back()).y, -1);
      EXPECT_EQ(Visible(guide->pointers2).size(), 2u) << "and mirrored off it";
    }
    Release();
    e.Destroy(bar);
    game->RunFrames(1);
  }
}

// The guide promises a shot: it is up exactly while a release where the finger is would
// launch, following the finger in and out of those places, and the release keeps the promise.
TEST(AimGuideAndLaunch, TheGuideIsUpExactlyWhereAReleaseLaunches) {
  struct Case {
    const char* where;
    Vec2 world;           // used when control is null
    const char* control;  // a HUD control, pressed at its centre
    bool launches;
  } cases[] = {
      {"in the field", {0.3f, 2}, nullptr, true},
      {"just above the launch line", {0.5f, -1.4f}, nullptr, true},
      {"just below the launch line", {0.5f, -1.6f}, nullptr, false},
      {"on a pot", {-3, -6.4f}, nullptr, false},
      {"on the pause button", {}, "Canvas/TopBar/Settings", false},
      {"on the swap button", {}, "Canvas/Change", false},
  };
  const Vec2 field{-0.4f, 1.5f};  // a place a release shoots from
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    auto game = testing::StartFixture(1);
    ASSERT_TRUE(game->CloseGoalPanel());
    ASSERT_TRUE(game->RunUntil(testing::Launchable, 5));
    Engine& e = game->engine();
    const DrawLine* guide = e.FindObjectOfType<DrawLine>();
    ASSERT_NE(guide, nullptr);
    auto shown = [&] {
      int n = 0;
      for (const auto& d : guide->pointers) n += d->GetComponent<SpriteRenderer>()->enabled();
      return n > 0;
    };
    const Camera* cam = e.mainCamera();
    Vec2 at = cam->WorldToScreenPoint(c.world);
    if (c.control) {
      GameObject* button = e.FindAny(c.control);
      ASSERT_NE(button, nullptr);
      const UiRect::Rect r = button->GetComponent<UiRect>()->ScreenRect();
      at = {r.x + r.w / 2, r.y + r.h / 2};
    }
    auto step = [&](void (ScriptedInput::*act)(Vec2), Vec2 screen) {
      (game->input().*act)(screen);
      game->RunFrames(1);
    };
    step(&ScriptedInput::Press, at);
    EXPECT_EQ(shown(), c.launches) << "pressed there";
    step(&ScriptedInput::Move, cam->WorldToScreenPoint(field));
    EXPECT_TRUE(shown()) << "moved into the field";
    step(&ScriptedInput::Move, at);
    EXPECT_EQ(shown(), c.launches) << "moved back";
    step(&ScriptedInput::Move, cam->WorldToScreenPoint(field));
    EXPECT_TRUE(shown()) << "into the field again, where it was placed last";

    Ref<GameObject> bubble = testing::CatapultBubble()->self();
    step(&ScriptedInput::Release, at);
    game->RunFrames(1);
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->GetComponent<ball>()->launched, c.launches) << "released there";
    EXPECT_FALSE(shown()) << "lifted";
  }
}

TEST_F(AimGuide, DotsStreamWhileTheFingerRestsAndSnapBackWhenItMoves) {
  const float step = LinePoint{}.speed / 60;
  Press({0.3f, 0});
  const auto dots = Visible(guide->pointers);
  ASSERT_GE(dots.size(), 3u);
  auto offset = [](GameObject* dot) { return Distance(dot->position().xy(), StartOf(dot)); };
  // Placed and moved one step in the same frame.
  EXPECT_NEAR(offset(dots[0]), step, 1e-4f);
  game->RunFrames(3);
  for (GameObject* dot : dots) {
    EXPECT_NEAR(offset(dot), 4 * step, 1e-4f);
    const LinePoint* p = dot->GetComponent<LinePoint>();
    EXPECT_LT(OffLine(dot->position().xy(), p->startPoint, Normalized(p->nextPoint - p->startPoint)), 1e-4f)
        << "toward the next dot";
  }
  game->RunFrames(5);  // 9 steps of 1/12 pass the next dot 2/3 away: back near the start
  EXPECT_NEAR(offset(dots[0]), step, 1e-3f);

  Move({0.35f, 0});
  for (GameObject* dot : Visible(guide->pointers)) EXPECT_NEAR(offset(dot), step, 1e-4f);
}

TEST_F(AimGuide, AHiddenGuideChangesNothingFromFrameToFrame) {
  // Streaming when the finger is lifted, so the hidden dots had somewhere to run.
  Press({0.3f, 0});
  game->RunFrames(3);
  Release();
  std::vector<Vec3> at;
  for (const auto& d : guide->pointers) at.push_back(d->position());
  const std::uint64_t revision = game->engine().revision();
  game->RunFrames(10);
  EXPECT_EQ(game->engine().revision(), revision) << "nothing moved";
  for (std::size_t i = 0; i < at.size(); ++i) EXPECT_TRUE(PointsEqual(guide->pointers[i]->position(), at[i]));
}

TEST_F(AimGuide, OpenSpaceShowsFourteenOfFifteenDots) {
  mainscript::Instance->destroyAllballs();
  game->RunFrames(1);
  Press({0, 3});
  EXPECT_EQ(Visible(guide->pointers).size(), 14u);
  EXPECT_TRUE(PointsEqual(DrawLine::waypoints[1], start + Vec2{0, DrawLine::kCastLength}));
  EXPECT_TRUE(Visible(guide->pointers2).empty());
}

TEST_F(AimGuide, DotsTakeTheCatapultColourWhenTheyArePlaced) {
  ColorBallScript* look = Catapult()->GetComponent<ColorBallScript>();
  ASSERT_NE(look, nullptr);
  // Which channel leads in the sampled colour of each bubble picture.
  struct Case {
    BallColor color;
    float Color::*strongest;
  } cases[] = {{BallColor::blue, &Color::b}, {BallColor::red, &Color::r}, {BallColor::green, &Color::g}};
  Vec2 aim{0.3f, 0};
  Press(aim);
  for (const Case& c : cases) {
    SCOPED_TRACE(BallColorName(c.color));
    const Color before = guide->col;
    look->SetColor(c.color);
    game->RunFrames(2);  // finger still: the dots stream on in their old colour
    for (GameObject* dot : Visible(guide->pointers)) EXPECT_EQ(dot->GetComponent<SpriteRenderer>()->color(), before);

    aim.x += 0.05f;
    Move(aim);
    const Color col = guide->col;
    EXPECT_EQ(col.a, 1);
    for (float Color::*other : {&Color::r, &Color::g, &Color::b})
      if (other != c.strongest) {
        EXPECT_GT(col.*c.strongest, col.*other + 0.2f);
      }
    for (GameObject* dot : Visible(guide->pointers)) EXPECT_EQ(dot->GetComponent<SpriteRenderer>()->color(), col);
  }
}

TEST_F(AimGuide, StopControlFreezesTheGuideAsItIs) {
  Press({0.3f, 0});
  const Vec2 end = DrawLine::waypoints[1];
  const auto dots = Visible(guide->pointers);
  std::vector<Vec2> starts;
  for (GameObject* d : dots) starts.push_back(StartOf(d));

  mainscript::StopControl = true;
  const Vec2 before = dots[1]->position().xy();
  Move({3.5f, -1.2f});  // toward the wall: no re-placing
  game->RunFrames(1);
  EXPECT_TRUE(PointsEqual(DrawLine::waypoints[1], end));
  EXPECT_EQ(Visible(guide->pointers).size(), dots.size());
  for (std::size_t i = 0; i < dots.size(); ++i) EXPECT_TRUE(PointsEqual(StartOf(dots[i]), starts[i]));
  EXPECT_FALSE(PointsEqual(dots[1]->position().xy(), before)) << "still streaming";

  mainscript::StopControl = false;
  Move({3.5f, -1.25f});
  EXPECT_NEAR(DrawLine::waypoints[1].x, kWallFace, 1e-4f);
}

TEST(RemainLine, SpansThePlayAreaAtItsHeightAndShrinksFromBothEnds) {
  struct Case {
    float cameraSize;
    float y;  // where the line ends up from a start at 1.5
  } cases[] = {{5, 5.8f}, {6, 6.7f}, {7.1f, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cameraSize);
    Engine e;
    Ref<GameObject> cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>().SetOrthographicSize(c.cameraSize);
    // Built from a template, so that the line wakes with its place set, as in a scene.
    const Template make = [](Engine& en) {
      Ref<GameObject> root = en.CreateObject("RemainLine");
      root->AddComponent<LineRenderer>();
      root->AddComponent<RemainLine>();
      return root;
    };
    Ref<GameObject> g = e.Instantiate(make, {0, 1.5f, 0});
    auto& renderer = *g->GetComponent<LineRenderer>();
    auto& remain = *g->GetComponent<RemainLine>();
    EXPECT_FLOAT_EQ(g->position().y, c.y);
    ASSERT_EQ(renderer.positions().size(), 2u);
    EXPECT_TRUE(PointsEqual(renderer.positions()[0], Vec3{-8, c.y, 0}));
    EXPECT_TRUE(PointsEqual(renderer.positions()[1], Vec3{8, c.y, 0}));
    remain.UpdateLine(3);
    EXPECT_TRUE(PointsEqual(renderer.positions()[0], Vec3{-6.5f, c.y, 0}));
    EXPECT_TRUE(PointsEqual(renderer.positions()[1], Vec3{6.5f, c.y, 0}));
    remain.UpdateLine(1);  // measured from the full width, not from the last step
    EXPECT_TRUE(PointsEqual(renderer.positions()[0], Vec3{-7.5f, c.y, 0}));
    remain.ResetLine();
    EXPECT_TRUE(PointsEqual(renderer.positions()[1], Vec3{8, c.y, 0}));
  }
}

// The guide as drawn. With HEXPOP_SHOTS_DIR set the pictures are kept there to look at.
TEST_F(AimGuide, DrawnDotsShowTheCatapultColour) {
  testing::UseDummyDrivers();
  const char* keep = std::getenv("HEXPOP_SHOTS_DIR");
  const std::filesystem::path dir = keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path();
  const std::string tag = keep ? "" : "-" + std::to_string(::getpid());
  const Camera* cam = game->engine().mainCamera();
  const struct {
    const char* name;
    Vec2 aim;
    int still;  // frames the finger rests before the picture
  } cases[] = {{"aim-bubble", {0.6f, 0}, 0}, {"aim-wall", {3.5f, -1.2f}, 0}, {"aim-wall-streaming", {-3, -1.3f}, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Press(c.aim);
    game->RunFrames(c.still);
    const std::filesystem::path png = dir / (std::string(c.name) + tag + ".png");
    std::string error;
    ASSERT_TRUE(SaveScreenshot(game->engine(), png, &error)) << error;
    testing::Picture picture(png);
    ASSERT_TRUE(picture.ok());
    std::vector<GameObject*> dots = Visible(guide->pointers);
    for (GameObject* d : Visible(guide->pointers2)) dots.push_back(d);
    ASSERT_GE(dots.size(), 4u);
    for (GameObject* dot : dots) {
      if (std::abs(dot->position().x) > 3.7f) continue;  // at a wall's face, under the wall
      const Vec2 at = cam->WorldToScreenPoint(dot->position());
      EXPECT_TRUE(testing::Near(picture.At(at.x, at.y), guide->col, 12)) << at.x << ", " << at.y;
    }
    // Halfway between two dots of the first stretch is background.
    const Vec2 gap = cam->WorldToScreenPoint((dots[1]->position() + dots[2]->position()) / 2);
    EXPECT_FALSE(testing::Close(picture.At(gap.x, gap.y), guide->col, 40));
    if (!keep) std::filesystem::remove(png);
    Release();
  }
}

}  // namespace
}  // namespace hp
