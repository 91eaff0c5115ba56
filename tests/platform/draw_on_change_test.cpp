// A frame that changes nothing on screen draws and presents nothing; any visible change,
// and anything that wipes what the window shows, draws again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/sdl_draw.h"
#include "platform/sdl_input.h"
#include "platform/sdl_window.h"
#include "platform/ui.h"
#include "platform/video_fixture.h"

namespace hp {
namespace {

// Runs small scenes through the engine and counts, frame by frame, whether the drawing answered
// that it drew. A fixture builds a world and an interface over a software renderer, so the tests
// can check both that answer and the pixels left in memory. The drawing keeps a record of what it
// last drew, so tests take a first frame before making the change they judge. Two tests stand
// outside the fixture: one swaps the engine under a living drawing, the other counts presents of a
// real window fed with window events.
constexpr Color kSky = Color::Rgb(0x3060a0);
constexpr Color kRed = Color::Rgb(0xe02020);
constexpr Color kGreen = Color::Rgb(0x20c040);

// The scene leaves room around the box at the origin: its 2 by 2 size spans -1 to 1, with the line
// at y = -3 and the text at y = 3. A probe at (0, 0) therefore reads the box, and one at (2.5, 0)
// the background.
class DrawOnChange : public ::testing::Test {
 protected:
  DrawOnChange()
      : engine_(testing::DrawingOptions(assets_.dir())),
        target_(SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer_(SDL_CreateSoftwareRenderer(target_.get())),
        draw_(renderer_.get(), assets_.dir()) {
    // The list runs from back to front, so a sprite in "Front" covers one in "Default" whatever
    // their sorting orders.
    engine_.sortingLayers().names = {"Default", "Front"};
    camera_ = &testing::AddMainCamera(engine_, kSky);
    sprite_ = &engine_.CreateObject("box")->AddComponent<SpriteRenderer>();
    sprite_->SetSprite("white");
    sprite_->SetColor(kRed);
    sprite_->SetSize({2, 2});
    line_ = &engine_.CreateObject("line")->AddComponent<LineRenderer>();
    line_->SetPositions({{-2, -3}, {2, -3}});
    text_ = &engine_.CreateObject("text")->AddComponent<TextMesh>();
    text_->SetText("12");
    text_->gameObject().SetPosition({0, 3});
    // An interface: a panel with a picture, a label and a slider.
    auto canvas = engine_.CreateObject("Canvas");
    canvas_ = &canvas->AddComponent<Canvas>();
    auto panel = engine_.CreateObject("Panel", canvas);
    panel_ = &panel->AddComponent<UiRect>();
    panel_->SetAnchor({0.5f, 0.15f});  // below the world's pictures
    panel_->SetSize({200, 80});
    image_ = &panel->AddComponent<UiImage>();
    image_->SetSprite("white");
    label_ = &panel->AddComponent<UiLabel>();
    label_->SetText("Level 1");
    auto bar = engine_.CreateObject("Bar", panel);
    bar->AddComponent<UiRect>().SetPosition({0, -60});
    slider_ = &bar->AddComponent<UiSlider>();
    slider_->SetValue(0.5f);
  }
  // Runs a frame of the engine and offers it to the drawing.
  bool Frame() {
    engine_.RunFrame();
    return draw_.DrawIfChanged(engine_);
  }
  // Reads the surface's memory directly: rows are pitch bytes apart and a pixel takes 4 bytes, in
  // R, G, B, A order with RGBA32 on any byte order. Screen point (270, 480) starts at byte 480 *
  // pitch + 1080. There is no bounds check, so the point must lie on the screen.
  SDL_Color Pixel(Vec3 world) const {
    const Vec2 s = camera_->WorldToScreenPoint(world);
    const auto* p = static_cast<const Uint8*>(target_->pixels) + int(s.y) * target_->pitch + int(s.x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

  // The declaration order matters: the folder must exist before the engine and the drawing take
  // its path, and the surface before the renderer that draws into it. Destruction runs backwards,
  // so the drawing goes before its renderer, and the renderer before its surface.
  testing::TempAssets assets_;
  Engine engine_;
  SdlPtr<SDL_Surface> target_;
  SdlPtr<SDL_Renderer> renderer_;
  SdlDraw draw_;
  // Borrowed from objects that engine_ owns; a pointer is dead once its component or object is
  // destroyed.
  Camera* camera_ = nullptr;
  SpriteRenderer* sprite_ = nullptr;
  LineRenderer* line_ = nullptr;
  TextMesh* text_ = nullptr;
  Canvas* canvas_ = nullptr;
  UiRect* panel_ = nullptr;
  UiImage* image_ = nullptr;
  UiLabel* label_ = nullptr;
  UiSlider* slider_ = nullptr;
};

TEST_F(DrawOnChange, AStillPictureIsDrawnOnceAndStaysOnTheTarget) {
  EXPECT_TRUE(Frame());
  ASSERT_TRUE(testing::Near(Pixel({0, 0}), kRed));
  // Frames and time go on; nothing moves.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Frame()) << "frame " << i;
  EXPECT_TRUE(testing::Near(Pixel({0, 0}), kRed));
  EXPECT_TRUE(testing::Near(Pixel({2.5f, 0}), kSky));
}

TEST_F(DrawOnChange, AStillPictureKeepsItsTexturesAndTheUnusedOnesStillExpire) {
  // One sprite texture made only for a frame, then hidden.
  auto& brief = engine_.CreateObject("brief")->AddComponent<SpriteRenderer>();
  // No other object here uses "half", while the box and the panel share "white", so hiding this
  // one leaves exactly one sprite texture without a user.
  brief.SetSprite("half");
  ASSERT_TRUE(Frame());
  const SdlDraw::CacheSizes shown = draw_.cacheSizes();
  brief.SetEnabled(false);
  ASSERT_TRUE(Frame());
  // Runs past the keep time without one draw. Expiry must therefore go on in frames that draw
  // nothing, and what is still on screen must count as used although no draw touches it.
  for (int i = 0; i < int(SdlDraw::kTextKeepFrames) + 5; ++i) ASSERT_FALSE(Frame());
  const SdlDraw::CacheSizes still = draw_.cacheSizes();
  EXPECT_EQ(still.sprites, shown.sprites - 1) << "the hidden picture's texture goes, the shown one stays";
  EXPECT_EQ(still.texts, shown.texts);
  EXPECT_GT(still.texts, 0u);
}

// A change must give one drawn frame and then a still one: a missed change fails the first check,
// a record not brought up to date fails the second.
TEST_F(DrawOnChange, EveryVisibleChangeDrawsAgainOnce) {
  GameObject& box = sprite_->gameObject();
  // Pictures over either edge of the box, so that its place in the drawing order shows: one
  // later in its layer, one in the layer above.
  testing::AddSprite(engine_, "white", {0.8f, 0}, kGreen, 2);
  testing::AddSprite(engine_, "white", {-0.8f, 0}, kGreen, 3).SetSortingLayer("Front");
  // The cases run in order on one scene, each from the state the earlier ones left. Box changes
  // must come before "object inactive", interface changes before "canvas hidden", and "removed"
  // stays last because text_ is dead after it. The orders are chosen to cross: 5 takes the box
  // past the first green picture's 2, and once in "Front" past the other's 3.
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"move", [&] { box.SetPosition({0.5f, 0}); }},
      {"turn", [&] { box.SetRotation(Quat::FromZ(30)); }},
      {"scale", [&] { box.SetLocalScale({1.5f, 1.5f, 1}); }},
      {"picture", [&] { sprite_->SetSprite("half"); }},
      {"tint", [&] { sprite_->SetColor(kGreen); }},
      {"sorting order", [&] { sprite_->SetSortingOrder(5); }},
      {"sprite layer", [&] { sprite_->SetSortingLayer("Front"); }},
      {"sprite size", [&] { sprite_->SetSize({2.5f, 2}); }},
      {"hidden", [&] { sprite_->SetEnabled(false); }},
      {"shown again", [&] { sprite_->SetEnabled(true); }},
      {"object inactive", [&] { box.SetActive(false); }},
      {"text", [&] { text_->SetText("13"); }},
      {"line", [&] { line_->SetPosition(line_->positions().size() - 1, {2, -2}); }},
      {"background", [&] { camera_->SetBackground(kGreen); }},
      {"camera", [&] { camera_->gameObject().SetPosition({0.1f, 0, -10}); }},
      {"zoom", [&] { camera_->SetOrthographicSize(6); }},
      {"new picture", [&] { engine_.CreateObject("new")->AddComponent<SpriteRenderer>().SetSprite("half"); }},
      {"picture added to a shown object", [&] { text_->gameObject().AddComponent<SpriteRenderer>(); }},
      {"panel moved", [&] { panel_->SetPosition({10, 0}); }},
      {"panel resized", [&] { panel_->SetSize({220, 80}); }},
      {"panel anchored", [&] { panel_->SetAnchor({0.5f, 0.2f}); }},
      {"interface picture", [&] { image_->SetSprite("half"); }},
      {"interface tint", [&] { image_->SetColor(kGreen); }},
      {"label", [&] { label_->SetText("Level 2"); }},
      {"label size", [&] { label_->SetFontSize(40); }},
      {"label colour", [&] { label_->SetColor(kRed); }},
      {"label alignment", [&] { label_->SetAlign(TextAlign::kLeft); }},
      {"label rim", [&] { label_->SetOutline(false); }},
      {"slider", [&] { slider_->SetValue(0.75f); }},
      {"slider fill", [&] { slider_->SetFill(kRed); }},
      {"slider back", [&] { slider_->SetBack(kGreen); }},
      {"canvas hidden", [&] { canvas_->SetEnabled(false); }},
      {"screen", [&] { engine_.SetScreenSize({540, 900}); }},
      {"text size", [&] { text_->SetHeight(0.6f); }},
      {"line width", [&] { line_->SetWidth(0.2f); }},
      {"line points", [&] { line_->SetPositions({{-2, -3}, {0, -4}, {2, -3}}); }},
      {"line point count", [&] { line_->SetPositionCount(2); }},
      {"removed", [&] { engine_.DestroyComponent(*text_); }},
  };
  // Takes the first draw out of the way; otherwise the first case would pass without its change
  // being noticed.
  ASSERT_TRUE(Frame());
  for (const auto& c : changes) {
    c.change();
    EXPECT_TRUE(Frame()) << c.what;
    EXPECT_FALSE(Frame()) << c.what << ", a frame later";
  }
}

TEST_F(DrawOnChange, APanelPoppingInAndABodyInFlightDrawEveryFrame) {
  ASSERT_TRUE(Frame());
  auto& pop = panel_->gameObject().AddComponent<AppearAnimation>();
  int drawn = 0, frames = 0;
  bool finished = false;
  pop.onFinished = [&] { finished = true; };
  // Adds 1 for a drawn frame. The frame in which onFinished fires is counted too, and the limit of
  // 60 turns an animation that never ends into a failure instead of a hang.
  for (; !finished && frames < 60; ++frames) drawn += Frame();
  EXPECT_TRUE(finished);
  EXPECT_EQ(drawn, frames) << "every frame of the pop-in";
  // The finishing frame already drew the panel in its final state, so nothing is left to show.
  EXPECT_FALSE(Frame());

  // Frames of 1/60 s between steps of 1/50 s: some frames have no step, and the body is
  // drawn further along its last one all the same (at some 5 pixels a frame).
  GameObject& ball = sprite_->gameObject();
  ball.AddComponent<CircleCollider2D>();
  auto& body = ball.AddComponent<Rigidbody2D>();
  // Without gravity the speed stays at 3 units a second, which is 0.05 a frame and 1.5 over the 30
  // frames counted. Those 30 frames last 0.5 s and hold about 25 steps, so 30 draws cannot come
  // from steps alone.
  body.gravityScale = 0;
  body.SetVelocity({3, 0});
  drawn = 0;
  Frame();  // the body is made
  for (int i = 0; i < 30; ++i) drawn += Frame();
  EXPECT_EQ(drawn, 30);
  body.SetVelocity({0, 0});
  body.bodyType = BodyType::kKinematic;
  // These two frames may still draw while the picture catches up with the last step. Together they
  // last 1/30 s, longer than a step of 1/50 s, so at least one step passes with the body at rest
  // before the check.
  Frame();
  Frame();
  EXPECT_FALSE(Frame()) << "a body come to rest draws nothing more";
}

// Checks pixels as well as the answer, since a frame could report a draw and still show the old
// picture.
TEST_F(DrawOnChange, WhatIsDrawnIsTheNewPicture) {
  ASSERT_TRUE(Frame());
  sprite_->SetColor(kGreen);
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(testing::Near(Pixel({0, 0}), kGreen));
  sprite_->gameObject().SetPosition({-2, 0});
  ASSERT_TRUE(Frame());
  // (0.5, 0) was inside the box at the origin; centred on -2 the box spans -3 to -1, so the old
  // place must have been cleared to the background.
  EXPECT_TRUE(testing::Near(Pixel({0.5f, 0}), kSky));
  EXPECT_TRUE(testing::Near(Pixel({-2, 0}), kGreen));
}

// The engine's notes say when to look: what sets a value to what it was notes nothing and
// draws nothing. A change it notes that leaves every drawing call as it was (a picture off the
// screen, a tag, a picture moved to where it was) draws nothing either.
TEST_F(DrawOnChange, OnlyChangesOnScreenDraw) {
  ASSERT_TRUE(Frame());
  // The next look at the pictures finds them copied for the size they are drawn at, which
  // draws them again; from then on they stand.
  sprite_->gameObject().SetTag("Box");
  // The tag gives the engine something to note; without it this frame would not look at the
  // pictures again. Its answer is ignored because it may draw.
  Frame();
  sprite_->SetColor(sprite_->color());
  sprite_->SetSprite(sprite_->sprite());
  EXPECT_FALSE(Frame()) << "the same values again";
  auto far = engine_.CreateObject("far");
  far->AddComponent<SpriteRenderer>().SetSprite("white");
  // Moved before the next frame runs, so no frame ever finds it at the place where it was created.
  far->SetPosition({40, 0});
  EXPECT_FALSE(Frame()) << "off the screen";
  sprite_->gameObject().SetTag("Ball");
  EXPECT_FALSE(Frame()) << "a tag";
  // Both moves fall between two frames. The engine notes them, but the comparison is with what was
  // last drawn, and that is the same.
  sprite_->gameObject().SetPosition({1, 0});
  sprite_->gameObject().SetPosition({0, 0});
  EXPECT_FALSE(Frame()) << "moved there and back";
  far->SetPosition({0, 1});
  EXPECT_TRUE(Frame()) << "onto the screen";
  EXPECT_FALSE(Frame());
}

TEST_F(DrawOnChange, FlyingParticlesDrawEveryFrameUntilTheyAreGone) {
  ASSERT_TRUE(Frame());
  auto& burst = engine_.CreateObject("burst")->AddComponent<ParticleBurst>();
  burst.lifetime = 0.2f;
  int drawn = 0;
  for (int i = 0; i < 30; ++i) drawn += Frame();
  // FindAny sees inactive objects too, so null means the burst is gone and not merely hidden.
  EXPECT_EQ(engine_.FindAny("burst"), nullptr) << "a burst removes itself when over";
  // 0.2 s at 60 frames a second is 12 frames. The loop runs 30, which leaves time for the burst to
  // end and for its last particles to be wiped from the picture.
  EXPECT_GE(drawn, 12) << "every frame of its 0.2 s, and the one after";
  EXPECT_FALSE(Frame());
  EXPECT_FALSE(Frame());
}

TEST_F(DrawOnChange, APictureThatCouldNotBeMadeIsTriedAgainWhileNothingChanges) {
  int failures = 1;
  // Set before the first frame, while no texture is cached yet. The first call sees failures at 1
  // and returns an empty texture; the second sees 0 and makes a real one, as do later calls, which
  // see negative numbers.
  draw_.sprites().SetTextureMaker([&](SDL_Renderer* r, SDL_Surface* s) {
    if (failures-- > 0) return SdlPtr<SDL_Texture>();  // short of memory, once
    return MakeTexture(r, s);
  });
  ASSERT_TRUE(Frame());
  EXPECT_FALSE(testing::Near(Pixel({0, 0}), kRed)) << "a placeholder stands in";
  // Nothing in the engine changed since the last frame, so this draw comes from the drawing
  // remembering that its picture was incomplete.
  EXPECT_TRUE(Frame()) << "the placeholder is not the picture";
  EXPECT_TRUE(testing::Near(Pixel({0, 0}), kRed));
  EXPECT_FALSE(Frame());
  EXPECT_TRUE(engine_.log().Contains("sprite not drawn: white"));
}

TEST_F(DrawOnChange, InvalidateAndAPlainDrawMakeTheNextFrameDraw) {
  ASSERT_TRUE(Frame());
  ASSERT_FALSE(Frame());
  draw_.Invalidate();
  EXPECT_TRUE(Frame());
  EXPECT_FALSE(Frame());
  // A plain draw bypasses the comparison, so the record no longer vouches for the target and the
  // next frame must draw even though the scene is the same.
  draw_.Draw(engine_);  // a screenshot's, say: the target no longer holds the last picture
  EXPECT_TRUE(Frame());
}

// Another engine made where the last one lived, with the same counts of changes, is another
// picture all the same.
TEST(DrawOnChangeEngines, AnEngineMadeWhereAnotherWasIsDrawn) {
  testing::TempAssets assets;
  SdlPtr<SDL_Surface> target(SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32));
  SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
  SdlDraw draw(renderer.get(), assets.dir());
  // The optional holds its engine in place, so emplace destroys the old one and builds the new one
  // at the same address.
  std::optional<Engine> engine;
  const Engine* first = nullptr;
  for (const Color sky : {kSky, kGreen}) {
    engine.emplace(testing::DrawingOptions(assets.dir()));
    if (!first) first = &*engine;
    // Guards the premise: with different addresses the test would pass without proving anything.
    // On the first pass it holds trivially.
    ASSERT_EQ(&*engine, first);
    testing::AddMainCamera(*engine, sky);
    engine->RunFrame();
    EXPECT_TRUE(draw.DrawIfChanged(*engine));
    // Pixel (10, 10), near the top left corner; the scene holds just a camera, so it shows the
    // background colour.
    const auto* p = static_cast<const Uint8*>(target->pixels) + 10 * target->pitch + 10 * 4;
    EXPECT_TRUE(testing::Near(SDL_Color{p[0], p[1], p[2], p[3]}, sky));
  }
}

TEST(DrawOnChangeWindow, PresentsOnlyChangedFramesAndRedrawsWhenExposed) {
  // Must come before the window is opened, because SDL chooses its drivers when it starts up.
  testing::UseDummyDrivers();
  std::string error;
  auto window = SdlWindow::Open(HEXPOP_SOURCE_ASSETS, &error);
  ASSERT_TRUE(window) << error;
  SdlInput input;
  // Takes in the events that opening the window queued, so that they do not cause a redraw in the
  // middle of the counting below.
  ASSERT_TRUE(window->PumpEvents(input));
  EngineOptions o;
  o.assetsDir = HEXPOP_SOURCE_ASSETS;
  o.renderer = window->Backend();
  Engine engine(std::move(o));
  auto cam = engine.CreateObject("cam");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  auto& sprite = cam->AddComponent<SpriteRenderer>();
  sprite.SetSprite("button");
  for (int i = 0; i < 4; ++i) engine.RunFrame();
  EXPECT_EQ(window->presentedFrames(), 1u);

  const Uint8 wiping[] = {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESTORED};
  const Uint8 harmless[] = {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_ENTER};
  std::uint64_t want = 1;
  // Runs two frames after the event so that a second, needless present would show in the count. A
  // failing ASSERT leaves just this lambda, and the caller's loop goes on.
  auto send = [&](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(window->window());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    ASSERT_TRUE(window->PumpEvents(input));
    engine.RunFrame();
    engine.RunFrame();
  };
  for (Uint8 event : wiping) {
    send(event);
    // want grows by one for an event, from 1 to 4 over the three, and the harmless events below
    // must leave it at 4.
    EXPECT_EQ(window->presentedFrames(), ++want) << "window event " << int(event);
  }
  for (Uint8 event : harmless) {
    send(event);
    EXPECT_EQ(window->presentedFrames(), want) << "window event " << int(event);
  }
  // Shows that a change in the scene still gets presented after all those events, bringing the
  // count to 5.
  sprite.SetColor(Color::Rgb(0x808080));
  engine.RunFrame();
  EXPECT_EQ(window->presentedFrames(), want + 1);
}

}  // namespace
}  // namespace hp
