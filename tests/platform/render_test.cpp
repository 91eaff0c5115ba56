/*
 * Checks drawing from the sorting and size rules up to finished pixels. The plain tests try
 * layers, camera, particles, sprite cache, fonts and window on objects of their own. The fixture
 * tests mostly build a scene in an Engine, save it as a screenshot, load that and compare pixels,
 * so a scene must be complete before it is shot. World points are turned into pixels by the
 * scene's camera, while interface checks use screen pixels directly, with y growing downward.
 */
#include "platform/render.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/screenshot.h"
#include "platform/sdl_draw.h"
#include "platform/sdl_input.h"
#include "platform/sprite_cache.h"
#include "platform/sdl_window.h"
#include "platform/ui.h"
#include "platform/video_fixture.h"

namespace hp {
namespace {

using testing::Near;
using testing::ScreenOf;
using testing::Picture;
using testing::TempAssets;

// The sky shares no channel value with the other four, whose channels are all 0 or 255, so bare
// background cannot pass for a sprite.
constexpr Color kSky = Color::Rgb(0x336699);
constexpr Color kRed = Color::Rgb(0xff0000);
constexpr Color kBlue = Color::Rgb(0x0000ff);
constexpr Color kGreen = Color::Rgb(0x00ff00);
constexpr Color kYellow = Color::Rgb(0xffff00);

// An unknown name follows Default wherever that stands: index 0 while it is alone, 1 in the longer
// list. Case counts, so "over" is not "Over".
TEST(RenderLayers, NamesInDrawOrderUnknownSortsAsDefault) {
  SortingLayers layers;
  EXPECT_EQ(layers.IndexOf("Anything"), 0) << "only Default until the project names more";
  layers.names = {"Back", "Default", "Over"};
  const struct {
    const char* name;
    int index;
  } cases[] = {{"Back", 0}, {"Default", 1}, {"Over", 2}, {"New Layer 1", 1}, {"", 1}, {"over", 1}};
  for (const auto& c : cases) EXPECT_EQ(layers.IndexOf(c.name), c.index) << c.name;
}

TEST(RenderCamera, ScreenToWorldAndBackAgree) {
  const struct {
    Vec2 screen;
    Vec3 cameraAt;
    float size;
  } cases[] = {
      {{540, 960}, {0, 0, -10}, 5}, {{540, 960}, {1.5f, -2, -10}, 5}, {{1080, 1920}, {0, 3, -10}, 6.5f},
      {{800, 600}, {-4, 0, -10}, 3},
  };
  for (const auto& c : cases) {
    Engine engine(ScreenOf(c.screen));
    auto cam = engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition(c.cameraAt);
    Camera& camera = cam->AddComponent<Camera>();
    camera.SetOrthographicSize(c.size);
    // The size is half the visible height in world units: 600 pixels at size 3 give 600 / 6 = 100
    // pixels a unit.
    EXPECT_FLOAT_EQ(camera.pixelsPerUnit(), c.screen.y / (2 * c.size));
    // The screen centre looks at the camera, the top edge is orthographicSize above it.
    const Vec3 centre = camera.ScreenToWorldPoint({c.screen.x / 2, c.screen.y / 2});
    EXPECT_NEAR(centre.x, c.cameraAt.x, 1e-4);
    EXPECT_NEAR(centre.y, c.cameraAt.y, 1e-4);
    EXPECT_NEAR(camera.ScreenToWorldPoint({0, 0}).y, c.cameraAt.y + c.size, 1e-4);
    // The point (7, 12) is outside the view of each camera in the table, so neither conversion may
    // clamp to the screen.
    for (const Vec3 world : {Vec3{0, 0}, Vec3{-4, 5}, Vec3{3.25f, -1.5f}, Vec3{7, 12}}) {
      const Vec3 back = camera.ScreenToWorldPoint(camera.WorldToScreenPoint(world));
      EXPECT_NEAR(back.x, world.x, 1e-4);
      EXPECT_NEAR(back.y, world.y, 1e-4);
    }
  }
}

TEST(RenderParticles, BurstFliesFallsAndRemovesItself) {
  Engine engine;
  auto kept = engine.CreateObject("kept");
  auto gone = engine.CreateObject("gone");
  for (auto& object : {kept, gone}) {
    auto& burst = object->AddComponent<ParticleBurst>();
    burst.count = 20;
    burst.speed = 4;
    burst.lifetime = 0.5f;
    // True for the second object only; apart from this the two bursts are set up alike.
    burst.destroyWhenDone = object == gone;
  }
  engine.RunFrame();
  const auto& burst = *kept->GetComponent<ParticleBurst>();
  ASSERT_EQ(burst.particles().size(), 20u);
  bool spread = false;
  // Adding gravity × deltaTime back to y undoes that frame of fall and leaves the launch speed,
  // which for speed 4 must lie between 2 and 4.
  for (const auto& p : burst.particles()) {
    // Velocity has had one frame of fall; speeds stay within half to all of `speed`.
    const float s = Length(p.velocity + Vec2{0, ParticleBurst::kGravity * engine.deltaTime()});
    EXPECT_GE(s, 2 - 1e-3);
    EXPECT_LE(s, 4 + 1e-3);
    spread = spread || p.velocity.x < 0;
  }
  EXPECT_TRUE(spread) << "directions should vary";
  const float vy = burst.particles()[0].velocity.y;
  engine.RunFrame();
  // World y points up, so falling shows as a smaller y velocity, which may still be positive.
  EXPECT_LT(burst.particles()[0].velocity.y, vy) << "dots fall";

  // With the two frames before, 42 in all must carry the age past 0.5, so a frame has to last at
  // least about 0.012.
  for (int i = 0; i < 40; ++i) engine.RunFrame();
  EXPECT_FALSE(gone) << "a finished burst removes its object";
  // The checks after this read through burst, a reference into kept, so they may run only while
  // that object lives.
  ASSERT_TRUE(kept);
  EXPECT_TRUE(burst.particles().empty());
  EXPECT_GE(burst.age(), burst.lifetime);
}

TEST(RenderSprites, TexturesComeInSizeStepsAndKeepTheirShape) {
  testing::UseDummyDrivers();
  // Locals are destroyed in reverse order: the cache with its textures first, then the renderer,
  // then the surface it draws into, and the library last. Keep the declarations in this order.
  SdlLibrary library;
  SdlPtr<SDL_Surface> target(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32));
  SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
  SpriteCache cache(renderer.get(), HEXPOP_SOURCE_ASSETS);
  // SDL_QueryTexture writes nothing for a null texture, so a failed Get shows up as 0 × 0.
  auto size = [](SDL_Texture* t) {
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    return std::pair<int, int>(w, h);
  };
  // button.svg is 256 × 96: drawn 100 wide it is rasterised 112 wide, in its own shape.
  SDL_Texture* a = cache.Get("button", 100, 37.5f);
  // The height follows the shape: 112 × 96 / 256 = 42.
  EXPECT_EQ(size(a), std::make_pair(112, 42));
  // A height of 20 asks for a long side of only 20 × 256 / 96, about 53, so the width decides, and
  // 110 rounds up to 112 as well.
  EXPECT_EQ(cache.Get("button", 110, 20), a) << "a size in the same step shares the texture";
  // Stretched taller than its shape: the height decides. Its long side would be 240, above
  // the fine steps: the next quarter-octave class is 256.
  EXPECT_EQ(size(cache.Get("button", 100, 90)), std::make_pair(256, 96));
  // However large the request, the long side stops at kMaxSide; for this picture that is the
  // width.
  EXPECT_EQ(size(cache.Get("button", 1e6f, 1e6f)).first, SpriteCache::kMaxSide);
  // Four requests have fallen into three classes: 112, 256 and kMaxSide.
  EXPECT_EQ(cache.TextureCount(), 3u);
  EXPECT_EQ(cache.NativeSize("button").x, 256);
}

// Up to 128 a size rounds up to a multiple of 16: 16.5 gives 32. Above that the classes are a
// quarter octave apart, then rounded up to 16: 128 × 2^(1/4) is about 152.2, which becomes 160, so
// 129 and 152 both give 160. Zero and negative sizes give the smallest side, NaN and huge ones the
// largest.
TEST(RenderSprites, SizeClassesAreFewAndNeverSmallerThanDrawn) {
  const struct {
    float pixels;
    int side;
  } cases[] = {{0, 16},     {1, 16},     {16, 16},   {16.5f, 32}, {100, 112},   {128, 128},
               {129, 160},  {152, 160},  {240, 256}, {256, 256},  {257, 320},   {2000, 2048},
               {1e9f, 2048}, {-5, 16},   {std::numeric_limits<float>::quiet_NaN(), 2048}};
  for (const auto& c : cases) EXPECT_EQ(SpriteCache::SizeClass(c.pixels), c.side) << c.pixels;
  std::set<int> classes;
  // Half-pixel steps bring in sizes such as 16.5, where dropping the fraction would give a side
  // smaller than drawn.
  for (float px = 1; px <= SpriteCache::kMaxSide; px += 0.5f) {
    // The factor 1.19 in the upper limit is just over one quarter octave, 2^(1/4) or about 1.189.
    const int side = SpriteCache::SizeClass(px);
    ASSERT_GE(float(side), px);
    // Drawn at most a fifth (plus the 16-pixel rounding) smaller than rasterised.
    ASSERT_LE(float(side), std::max(px * 1.19f, px) + SpriteCache::kStep) << px;
    if (px > SpriteCache::kFineUpTo) classes.insert(side);
  }
  // From 128 to 2048 is a factor of 16, so four octaves of four classes each.
  EXPECT_LE(classes.size(), 16u) << "a quarter octave a class from 128 to 2048";
}

TEST(RenderSprites, TexturesNotDrawnForAWhileAreFreed) {
  testing::UseDummyDrivers();
  SdlLibrary library;
  SdlPtr<SDL_Surface> target(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32));
  SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
  SpriteCache cache(renderer.get(), HEXPOP_SOURCE_ASSETS);
  SDL_Texture* kept = cache.Get("button", 100, 40);
  cache.Get("button", 400, 150);
  cache.Get("panel", 300, 300);
  cache.Get("", 10, 10);  // plain rectangles are not counted
  // The button at 100 and at 400 falls into two classes; the panel is the third texture.
  ASSERT_EQ(cache.TextureCount(), 3u);
  for (std::uint64_t f = 0; f < SpriteCache::kKeepFrames; ++f) {
    // Each Get counts as a use in the current frame, so this texture stays young while the other
    // two age.
    EXPECT_EQ(cache.Get("button", 100, 40), kept);
    cache.EndFrame();
  }
  EXPECT_EQ(cache.TextureCount(), 3u) << "kept for kKeepFrames frames";
  // This is frame kKeepFrames + 1, the first in which the two unused textures are too old. One
  // frame earlier all three had to be there, which pins the limit exactly.
  cache.Get("button", 100, 40);
  cache.EndFrame();
  EXPECT_EQ(cache.TextureCount(), 1u);
  EXPECT_EQ(cache.Get("button", 100, 40), kept) << "the one in use lives on";
  cache.Clear();
  EXPECT_EQ(cache.TextureCount(), 0u);
}

// Still frames ended many at once leave the cache as ending them one by one does.
TEST(RenderSprites, StillFramesEndedAtOnceEndAsOneByOne) {
  testing::UseDummyDrivers();
  SdlLibrary library;
  SdlPtr<SDL_Surface> target(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32));
  SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
  // Both caches get the same calls up to the still frames, so a later difference can only come
  // from how those were ended.
  SpriteCache byOne(renderer.get(), HEXPOP_SOURCE_ASSETS), atOnce(renderer.get(), HEXPOP_SOURCE_ASSETS);
  for (SpriteCache* c : {&byOne, &atOnce}) {
    c->Get("panel", 300, 300);  // used once, then left
    c->EndFrame();
    c->Get("button", 100, 40);  // shown while the picture stands still
    c->EndFrame();
  }
  // The first three runs reach kKeepFrames - 2, then single frames step over the limit, so an
  // expiry that comes early or late in one cache shows as a different count. The third run needs
  // kKeepFrames to be above 6.
  const std::uint64_t runs[] = {1, 3, SpriteCache::kKeepFrames - 6, 1, 1, 7};
  for (std::uint64_t frames : runs) {
    for (std::uint64_t f = 0; f < frames; ++f) byOne.EndFrame(false);
    atOnce.EndFrame(false, frames);
    ASSERT_EQ(atOnce.TextureCount(), byOne.TextureCount()) << "after a run of " << frames;
  }
  EXPECT_EQ(byOne.TextureCount(), 1u) << "the shown one stays, the other expired on the way";
  // The next drawn frame finds both at the same age.
  for (SpriteCache* c : {&byOne, &atOnce}) {
    // With no Get in between, kKeepFrames + 1 drawn frames are enough for the button to expire
    // too. If still frames had aged it differently in the two caches, the counts could part here.
    c->EndFrame();
    for (std::uint64_t f = 0; f < SpriteCache::kKeepFrames; ++f) c->EndFrame();
  }
  EXPECT_EQ(atOnce.TextureCount(), byOne.TextureCount());
  EXPECT_EQ(byOne.TextureCount(), 0u);
}

// A 540 × 960 scene seen by a camera of size 5 at the origin: 96 pixels a world unit.
class RenderScreenshot : public ::testing::Test {
 protected:
  RenderScreenshot() : engine_(testing::DrawingOptions(assets_.dir())) {
    // Default stands in the middle, so a sprite in Background sorts below those that name no
    // layer.
    engine_.sortingLayers().names = {"Background", "Default", "Front"};
    camera_ = &testing::AddMainCamera(engine_, kSky);
  }
  // The returned component lives in engine_, so a test can go on to set size, rotation or
  // visibility before it shoots.
  SpriteRenderer& Sprite(const std::string& sprite, Vec3 at, Color color, int order = 0,
                         const std::string& layer = "Default") {
    SpriteRenderer& s = testing::AddSprite(engine_, sprite, at, color, order);
    s.SetSortingLayer(layer);
    return s;
  }
  // Goes through a PNG on disk, so the tests see what a saved screenshot holds. A failed save
  // marks the test as failed but still returns a Picture, whose ok() tells whether it can be used.
  // A second shot in the same test overwrites the first file.
  Picture Shoot() {
    const auto png = assets_.File("shot.png");
    std::string error;
    EXPECT_TRUE(SaveScreenshot(engine_, png, &error)) << error;
    return Picture(png);
  }
  // The pixel under a world point.
  SDL_Color At(const Picture& p, Vec3 world) const {
    // Uses the camera as it is now, so it must not be moved or resized between Shoot and this
    // call.
    const Vec2 s = camera_->WorldToScreenPoint(world);
    return p.At(s.x, s.y);
  }

  // Must stay above engine_: members are initialised in declaration order, and the constructor
  // passes this folder to the engine.
  TempAssets assets_;
  Engine engine_;
  Camera* camera_ = nullptr;
};

TEST_F(RenderScreenshot, SortingTintAndBackground) {
  // Made in the opposite order to how they must be drawn.
  Sprite("white", {0, 0}, kRed, 2).SetSize({2, 2});
  // The squares overlap on purpose: red covers x -1 to 1, blue 0 to 2 and green -2 to 0. Red and
  // blue compete at 0.5, red and green at -0.5.
  Sprite("white", {1, 0}, kBlue, 1).SetSize({2, 2});
  Sprite("white", {-1, 0}, kGreen, 100, "Background").SetSize({2, 2});
  // Same layer and order: the one made later is on top.
  Sprite("white", {0, 3}, kBlue).SetSize({1, 1});
  // Blue covers x -0.5 to 0.5 and green 0 to 1, so 0.25 lies in both and -0.25 in blue only.
  Sprite("white", {0.5f, 3}, kGreen).SetSize({1, 1});

  const Picture p = Shoot();
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.width(), 540);
  EXPECT_EQ(p.height(), 960);
  EXPECT_TRUE(Near(p.At(10, 10), kSky));
  EXPECT_TRUE(Near(At(p, {0.5f, 0}), kRed)) << "higher order wins";
  EXPECT_TRUE(Near(At(p, {1.5f, 0}), kBlue));
  EXPECT_TRUE(Near(At(p, {-0.5f, 0}), kRed)) << "a later layer wins over any order";
  EXPECT_TRUE(Near(At(p, {-1.5f, 0}), kGreen));
  EXPECT_TRUE(Near(At(p, {-2.5f, 0}), kSky));
  EXPECT_TRUE(Near(At(p, {0.25f, 3}), kGreen)) << "creation order breaks ties";
  EXPECT_TRUE(Near(At(p, {-0.25f, 3}), kBlue));
}

TEST_F(RenderScreenshot, HiddenThingsAreNotDrawn) {
  Sprite("white", {-2, 2}, kRed).SetEnabled(false);
  Sprite("white", {0, 2}, kRed).gameObject().SetActive(false);
  auto parent = engine_.CreateObject("parent");
  Sprite("white", {2, 2}, kRed).gameObject().SetParent(parent);
  // The child itself stays active; it has to vanish because its parent is off.
  parent->SetActive(false);
  // Enabled and active, but with no width there is nothing to fill.
  Sprite("white", {0, -2}, kRed).SetSize({0, 1});
  const Picture p = Shoot();
  for (const Vec3 at : {Vec3{-2, 2}, Vec3{0, 2}, Vec3{2, 2}, Vec3{0, -2}}) EXPECT_TRUE(Near(At(p, at), kSky));
}

TEST_F(RenderScreenshot, MissingSpriteIsPlaceholderWarnedOnce) {
  Sprite("no_such_sprite", {0, 0}, Color::White()).SetSize({2, 2});
  const Picture p = Shoot();
  EXPECT_TRUE(Near(At(p, {0, 0}), SpriteCache::kPlaceholder));
  EXPECT_EQ(engine_.log().Count("no_such_sprite"), 1);
  // Drawn again and again by one window, still one warning.
  SdlPtr<SDL_Surface> target(SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32));
  SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
  SdlDraw draw(renderer.get(), assets_.dir());
  // Drops the warning the screenshot logged, which would be counted too. The new SdlDraw warns
  // afresh, so the count must be one, not none.
  engine_.log().Clear();
  for (int i = 0; i < 3; ++i) draw.Draw(engine_);
  EXPECT_EQ(engine_.log().Count("no_such_sprite"), 1);
}

TEST_F(RenderScreenshot, ScaleFlipRotationAndLines) {
  // The screen shows x from -2.8 to 2.8. Scaled: 1 × 1 at scale 2 covers 2 × 2.
  Sprite("white", {-1.5f, 3.5f}, kRed).gameObject().SetLocalScale({2, 2, 1});
  // "half" shows its left half; flipped, its right half.
  Sprite("half", {-1.5f, 1}, kGreen).SetSize({2, 2});
  auto& flipped = Sprite("half", {1.5f, 1}, kGreen);
  flipped.SetSize({2, 2});
  // The sprite covers x 0.5 to 2.5 around 1.5. Mirrored, its green half moves from the left of 1.5
  // to the right, so 2 is green and 1 shows the sky.
  flipped.gameObject().SetLocalScale({-1, 1, 1});
  // A bar along x turned 45° anticlockwise points up and to the right.
  auto& bar = Sprite("white", {0, -2.5f}, kYellow);
  bar.SetSize({4, 0.4f});
  // The point (1.2, -1.3) lies 1.2 right of and 1.2 above the bar's centre, about 1.7 along it and
  // so within its half length of 2. Turned clockwise, the bar would cover (1.2, -3.7) instead.
  bar.gameObject().SetRotation(Quat::FromZ(45));
  auto& line = engine_.CreateObject("line")->AddComponent<LineRenderer>();
  // The corner is given twice, which makes a segment of no length and so no direction; the line
  // must still be drawn on both sides of it.
  line.SetPositions({{-2.5f, -4.5f}, {-1.5f, -4.5f}, {-1.5f, -4.5f}, {-1.5f, -3}});
  line.SetWidth(0.2f);
  line.SetColor(kBlue);

  const Picture p = Shoot();
  // The red square reaches from -2.5 to -0.5 in x and up to 4.5 in y. This point is just inside
  // its corner and the next just past its right edge, each by 0.1, some 10 pixels.
  EXPECT_TRUE(Near(At(p, {-2.4f, 4.4f}), kRed));
  EXPECT_TRUE(Near(At(p, {-0.4f, 3.5f}), kSky));
  EXPECT_TRUE(Near(At(p, {-2, 1}), kGreen));
  EXPECT_TRUE(Near(At(p, {-1, 1}), kSky));
  EXPECT_TRUE(Near(At(p, {2, 1}), kGreen)) << "negative x scale mirrors";
  EXPECT_TRUE(Near(At(p, {1, 1}), kSky));
  EXPECT_TRUE(Near(At(p, {1.2f, -1.3f}), kYellow));
  EXPECT_TRUE(Near(At(p, {1.2f, -3.7f}), kSky)) << "turned the wrong way";
  EXPECT_TRUE(Near(At(p, {-2, -4.5f}), kBlue));
  EXPECT_TRUE(Near(At(p, {-1.5f, -3.5f}), kBlue));
  // A width of 0.2 reaches 0.1 to each side, so the part along y -4.5 ends at -4.4.
  EXPECT_TRUE(Near(At(p, {-2, -4.2f}), kSky)) << "the line is 0.2 thick";
  EXPECT_TRUE(Near(At(p, {-1.52f, -4.52f}), kBlue)) << "the corner is filled";
}

TEST_F(RenderScreenshot, InterfaceOverTheWorld) {
  Sprite("white", {0, 0}, kRed).SetSize({4, 4});
  auto canvas = engine_.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto panel = engine_.CreateObject("Panel", canvas);
  auto& rect = panel->AddComponent<UiRect>();
  rect.SetSize({100, 100});
  auto& image = panel->AddComponent<UiImage>();
  image.SetSprite("white");
  image.SetColor(kYellow);
  // A child is laid out in its parent and drawn after it.
  auto corner = engine_.CreateObject("Corner", panel);
  auto& cr = corner->AddComponent<UiRect>();
  // Anchor y grows upward, so (1, 1) is the panel's top right corner, at pixel (320, 430). The
  // child is centred there and covers x 310 to 330 and y 420 to 440; only a quarter of it lies
  // within the panel.
  cr.SetAnchor({1, 1});
  cr.SetSize({20, 20});
  corner->AddComponent<UiImage>().SetColor(kBlue);  // no sprite: a plain rectangle
  // The slider's fill covers the left quarter.
  auto bar = engine_.CreateObject("Bar", canvas);
  auto& br = bar->AddComponent<UiRect>();
  br.SetAnchor({0, 0});
  // Measured from the bottom left of the screen with y upward, so the centre is at pixel (100,
  // 920) and the bar covers x 0 to 200. At 0.25 the fill ends at x 50.
  br.SetPosition({100, 40});
  br.SetSize({200, 20});
  auto& slider = bar->AddComponent<UiSlider>();
  slider.SetValue(0.25f);
  slider.SetBack(kBlue);
  slider.SetFill(kGreen);
  auto hidden = engine_.CreateObject("Hidden", canvas);
  // An offset of 300 upward from the centre puts it at y 480 - 300 = 180, where the last check
  // looks.
  hidden->AddComponent<UiRect>().SetPosition({0, 300});
  hidden->AddComponent<UiImage>().SetColor(kRed);
  hidden->SetActive(false);
  // A canvas with a lower sortingOrder is drawn first, whatever the creation order.
  auto under = engine_.CreateObject("Under");
  under->AddComponent<Canvas>().SetSortingOrder(-1);
  auto strip = engine_.CreateObject("Strip", under);
  strip->AddComponent<UiRect>().SetSize({540, 20});  // y 470…490
  strip->AddComponent<UiImage>().SetColor(kGreen);

  const Picture p = Shoot();
  EXPECT_TRUE(Near(p.At(270, 480), kYellow)) << "canvases in sortingOrder";
  // The panel starts at x 220, so at 215 the strip shows over the red square. At y 500 the strip
  // has ended and the square itself is seen.
  EXPECT_TRUE(Near(p.At(215, 480), kGreen)) << "the interface is above the world";
  EXPECT_TRUE(Near(p.At(215, 500), kRed));
  EXPECT_TRUE(Near(p.At(318, 432), kBlue)) << "a child on top of its parent, at the parent's corner";
  EXPECT_TRUE(Near(p.At(302, 432), kYellow));
  EXPECT_TRUE(Near(p.At(20, 920), kGreen));
  EXPECT_TRUE(Near(p.At(60, 920), kBlue));
  EXPECT_TRUE(Near(p.At(190, 920), kBlue));
  EXPECT_TRUE(Near(p.At(250, 920), kSky));
  EXPECT_TRUE(Near(p.At(270, 180), kSky)) << "inactive elements are not drawn";
}

TEST_F(RenderScreenshot, AppearingPanelShrinksItsChildrenTowardItsCentre) {
  auto canvas = engine_.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto panel = engine_.CreateObject("Panel", canvas);
  panel->AddComponent<UiRect>().SetSize({300, 300});
  auto& appear = panel->AddComponent<AppearAnimation>();
  // The animation starts at 0.6 and no frame is run in this test, so the sums below hold with that
  // scale.
  ASSERT_FLOAT_EQ(appear.scale(), 0.6f);
  auto child = engine_.CreateObject("Child", panel);
  auto& r = child->AddComponent<UiRect>();
  r.SetAnchor({1, 0.5f});
  // The panel covers x 120 to 420; 50 in from its right edge puts the child's centre at 370.
  r.SetPosition({-50, 0});
  r.SetSize({100, 100});
  child->AddComponent<UiImage>().SetColor(kRed);
  // At 0.6 the child's 100 × 100 centred at x 370 becomes 60 × 60 centred at 270 + 100 × 0.6.
  const UiRect::Rect d = r.DrawnRect();
  EXPECT_FLOAT_EQ(d.w, 60);
  EXPECT_FLOAT_EQ(d.x + d.w / 2, 330);
  EXPECT_FLOAT_EQ(d.y + d.h / 2, 480);
  const Picture p = Shoot();
  EXPECT_TRUE(Near(p.At(330, 480), kRed));
  // At full size the child would cover x 320 to 420 and take in this point; scaled it covers only
  // 300 to 360.
  EXPECT_TRUE(Near(p.At(380, 480), kSky));
}

// The one-pass layout must give exactly what the walk up from each element gives, nested
// pop-ins at different stages included.
TEST_F(RenderScreenshot, TheInterfaceLayoutPassMatchesTheWalkUpFromEachElement) {
  auto canvas = engine_.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto outer = engine_.CreateObject("Outer", canvas);
  auto& outerRect = outer->AddComponent<UiRect>();
  // Uneven numbers make float rounding show. The comparison below is exact, so both ways must
  // round alike and not merely come close.
  outerRect.SetAnchor({0.3f, 0.7f});
  outerRect.SetPosition({13.7f, -41.3f});
  outerRect.SetSize({333.3f, 271.9f});
  auto bare = engine_.CreateObject("Bare", outer);  // no UiRect: its children get the whole screen
  bare->AddComponent<UiImage>();
  auto underBare = engine_.CreateObject("UnderBare", bare);
  underBare->AddComponent<UiRect>().SetSize({50, 70});
  underBare->AddComponent<UiImage>();
  for (int frame = 0; frame < 20; ++frame) {
    // Starts at frames 0, 2 and 4 put the three animations at different scales within one frame.
    // The additions come before the comparison, so the newly added elements are checked at their
    // first scale too.
    if (frame == 0) outer->AddComponent<AppearAnimation>();
    if (frame == 2) bare->AddComponent<AppearAnimation>();  // scales about its parent's rectangle
    if (frame == 4) {
      auto inner = engine_.CreateObject("Inner", outer);
      auto& r = inner->AddComponent<UiRect>();
      r.SetAnchor({1, 0.25f});
      r.SetPosition({-17.1f, 9.9f});
      r.SetSize({101.7f, 55.3f});
      inner->AddComponent<AppearAnimation>().duration = 0.4f;
      auto leaf = engine_.CreateObject("Leaf", inner);
      auto& l = leaf->AddComponent<UiRect>();
      l.SetAnchor({0.1f, 0.9f});
      l.SetSize({23.3f, 31.7f});
      leaf->AddComponent<UiLabel>().SetText("x");
    }
    // Built anew each frame, since the scene grows and both lists hold plain pointers into it.
    std::vector<UiDrawnElement> layout;
    UiLayoutInDrawOrder(engine_.FindObjectsOfType<Canvas>(), layout);
    const std::vector<GameObject*> order = UiObjectsInDrawOrder(engine_);
    // Has to stop the test on a mismatch, because the loop indexes order by the size of layout.
    ASSERT_EQ(layout.size(), order.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
      SCOPED_TRACE(order[i]->name() + " at frame " + std::to_string(frame));
      ASSERT_EQ(layout[i].object, order[i]);
      EXPECT_EQ(layout[i].grow, UiAppearScale(*order[i]));
      const UiRect* rect = order[i]->GetComponent<UiRect>();
      ASSERT_EQ(layout[i].rect, rect);
      // Bare has no UiRect, so both sides give null and there is no rectangle to compare.
      if (!rect) continue;
      const UiRect::Rect walked = rect->DrawnRect();
      EXPECT_EQ(layout[i].drawn.x, walked.x);
      EXPECT_EQ(layout[i].drawn.y, walked.y);
      EXPECT_EQ(layout[i].drawn.w, walked.w);
      EXPECT_EQ(layout[i].drawn.h, walked.h);
    }
    engine_.RunFrame();
  }
}

// Counts pixels near a colour in a box.
int CountNear(const Picture& p, Color c, int x0, int y0, int x1, int y1) {
  // The box leaves out x1 and y1. Glyph edges blend with what is behind them, so only pixels close
  // enough to the pure colour count.
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += testing::Close(p.At(float(x), float(y)), c, 40);
  return n;
}

TEST_F(RenderScreenshot, TextIsDrawnWithItsOutline) {
  auto canvas = engine_.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto title = engine_.CreateObject("Title", canvas);
  title->AddComponent<UiRect>().SetSize({400, 80});  // screen x 70…470, y 440…520
  auto& label = title->AddComponent<UiLabel>();
  label.SetText("Level 12");
  label.SetFontSize(48);
  label.SetColor(kYellow);
  auto plain = engine_.CreateObject("Plain", canvas);
  auto& pr = plain->AddComponent<UiRect>();
  pr.SetPosition({0, -200});  // y 640…720
  pr.SetSize({400, 80});
  auto& pl = plain->AddComponent<UiLabel>();
  pl.SetText("Score");
  pl.SetColor(kYellow);
  pl.SetOutline(false);
  auto& mesh = engine_.CreateObject("Popup")->AddComponent<TextMesh>();
  mesh.gameObject().SetPosition({0, 3});  // y around 192
  mesh.SetText("+30");
  // Half a unit is 48 pixels for this camera, so the text fits well inside the box from y 150 to
  // 240.
  mesh.SetHeight(0.5f);
  mesh.SetColor(kGreen);

  const Picture p = Shoot();
  // Must stay close to the colour outlines are drawn in, or the title's dark count drops to 0.
  const Color dark = Color::Rgb(0x101020);
  // Counting over the whole label does not depend on where the strokes of a font fall, as single
  // pixels would.
  EXPECT_GT(CountNear(p, kYellow, 70, 440, 470, 520), 100);
  EXPECT_GT(CountNear(p, dark, 70, 440, 470, 520), 100);
  EXPECT_GT(CountNear(p, kYellow, 70, 640, 470, 720), 50);
  EXPECT_EQ(CountNear(p, dark, 70, 640, 470, 720), 0);
  EXPECT_GT(CountNear(p, kGreen, 170, 150, 370, 240), 50);
  // The popup lies inside this box but is green, so any yellow here would come from a label drawn
  // in the wrong place.
  EXPECT_EQ(CountNear(p, kYellow, 0, 0, 540, 400), 0) << "nothing stray above";
  EXPECT_FALSE(engine_.log().Contains("font"));
}

TEST(RenderText, TheShippedFontComesFirstTheSystemsIsTheFallback) {
  testing::UseDummyDrivers();
  SdlLibrary library;
  ASSERT_TRUE(library.ok()) << library.error();
  SdlPtr<SDL_Surface> target(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32));
  SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
  const testing::TempAssets bare;  // no fonts folder
  const std::filesystem::path shipped = std::filesystem::path(HEXPOP_SOURCE_ASSETS) / "fonts" / "DejaVuSans.ttf";
  struct Case {
    std::filesystem::path assets, font;
  };
  // The second path is where Debian and Ubuntu install DejaVu, so that case describes such a
  // system.
  for (const Case& c : {Case{HEXPOP_SOURCE_ASSETS, shipped},
                        Case{bare.dir(), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}}) {
    SdlDraw draw(renderer.get(), c.assets);
    EXPECT_EQ(draw.fontFile(), c.font) << c.assets;
  }
  // Declared after library and so closed before it, as SDL_ttf needs fonts closed before it shuts
  // down.
  SdlPtr<TTF_Font> font(TTF_OpenFont(shipped.c_str(), 20));
  ASSERT_TRUE(font) << TTF_GetError();
  int w = 0, h = 0;
  EXPECT_EQ(TTF_SizeUTF8(font.get(), "Level 12", &w, &h), 0);
  // A loose lower bound: eight characters at size 20 need only average over 5 pixels each.
  EXPECT_GT(w, 40);
}

TEST(RenderWindow, OpensOnTheDummyDriverAndStopsOnQuit) {
  testing::UseDummyDrivers();
  std::string error;
  auto window = SdlWindow::Open(HEXPOP_SOURCE_ASSETS, &error);
  ASSERT_TRUE(window) << error;
  int w = 0, h = 0;
  // The logical size is the coordinate system drawn in; SDL scales it to the real size of the
  // window.
  SDL_RenderGetLogicalSize(window->renderer(), &w, &h);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  SdlInput input;
  // Comes before the quit is pushed, to show that the events of opening a window do not end the
  // loop by themselves.
  EXPECT_TRUE(window->PumpEvents(input));
  // Zeroed, so that the fields besides type hold no stray values. SDL_PushEvent copies the event,
  // so a local will do.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window->PumpEvents(input));

  // Drawing a frame through the engine does not need a scene.
  EngineOptions o;
  // The engine draws through the window, so the window must outlive it; being declared earlier, it
  // is destroyed later.
  o.renderer = window->Backend();
  Engine engine(std::move(o));
  engine.RunFrame();
}

}  // namespace
}  // namespace hp
