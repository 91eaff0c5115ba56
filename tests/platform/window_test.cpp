/*
 * Drives the real SDL window under dummy drivers by pushing events into SDL's own queue and
 * watching what comes out. The fixture opens and resizes the window, then carries pointer events
 * through PumpEvents into the input object and on to a polled state. App events take a shorter
 * path: the pause handler runs inside the push itself, on the pushing thread, and a frame hold
 * keeps it out of a running frame. The last tests attach an engine to the window's renderer and
 * count its cached textures, texts and fonts. Open has to come first in a test, as the other
 * helpers use the window it creates.
 */
#include "platform/sdl_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sdl_draw.h"
#include "platform/sdl_input.h"
#include "platform/ui.h"
#include "platform/video_fixture.h"

namespace hp {
namespace {

// The game's window resized to a phone's or a tablet's shape, fed real SDL events.
class WindowOfSize : public ::testing::Test {
 protected:
  // Returns void because the ASSERT macros leave the function with a plain return.
  void Open(int width, int height) {
    testing::UseDummyDrivers();
    std::string error;
    window_ = SdlWindow::Open(HEXPOP_SOURCE_ASSETS, &error);
    ASSERT_TRUE(window_) << error;
    SDL_SetWindowSize(window_->window(), width, height);
    // The size is read back since the later arithmetic relies on the window having really taken
    // it.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->window(), &w, &h);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    ASSERT_TRUE(window_->PumpEvents(input_));  // the renderer takes the new size
    Poll();
  }
  // Where a window pixel lands in the letterboxed 540 × 960 picture, worked out here from
  // the shape alone: uniform scale, centred.
  Vec2 Expected(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->window(), &w, &h);
    // A 1080 × 2340 window has scale min(2, 2.4375) = 2, so left is 0 and top is (2340 - 1920) / 2
    // = 210. Window pixel (540, 234) then lands on (270, 12).
    const float scale = std::min(float(w) / SdlWindow::kWidth, float(h) / SdlWindow::kHeight);
    const float left = (float(w) - SdlWindow::kWidth * scale) / 2, top = (float(h) - SdlWindow::kHeight * scale) / 2;
    return {(x - left) / scale, (y - top) / scale};
  }
  // SDL gives finger positions as fractions of the window, 0 to 1, unlike the pixels of a mouse
  // event. The down and the up share one finger id, so they belong to the same touch.
  void PushFinger(Uint32 type, float nx, float ny) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 3;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    e.tfinger.pressure = 1;
    e.tfinger.windowID = SDL_GetWindowID(window_->window());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window_->window());
    // SDL marks mouse events it makes from touches with a special id here; 0 is an ordinary mouse.
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // The previous state goes back into the input's Poll, so presses and releases are judged against
  // the last poll. It returns a value, hence EXPECT and not ASSERT.
  InputState Poll() {
    EXPECT_TRUE(window_->PumpEvents(input_));
    state_ = input_.Poll(state_);
    return state_;
  }

  std::unique_ptr<SdlWindow> window_;
  SdlInput input_;
  InputState state_;
};

struct Shape {
  int width, height;
};

// Taking the parameter as a separate interface lets the plain tests share the same fixture without
// having a shape.
class TouchAndClickOnWindow : public WindowOfSize, public ::testing::WithParamInterface<Shape> {};

TEST_P(TouchAndClickOnWindow, LandOnTheLogicalPointUnderThem) {
  const Shape shape = GetParam();
  Open(shape.width, shape.height);
  // Fractions of the window: near the top edge, the pause button's height, the centre, the
  // catapult, the bottom edge, and off to the sides (in the bars of a wide window).
  const struct {
    float nx, ny;
  } points[] = {{0.5f, 0.1f}, {0.9f, 0.2f}, {0.5f, 0.5f}, {0.3f, 0.85f}, {0.1f, 0.97f}, {0.02f, 0.5f}, {0.98f, 0.3f}};
  for (const auto& p : points) {
    // On 1080 × 2340 the point at height 0.97 is pixel 2269.8, below the picture's end at 2130. It
    // maps to y = 1029.9 and the finger is held at 960.
    const float px = p.nx * float(shape.width), py = p.ny * float(shape.height);
    const Vec2 at = Expected(px, py);
    const bool inside = at.x >= 0 && at.x <= SdlWindow::kWidth && at.y >= 0 && at.y <= SdlWindow::kHeight;
    // A finger in the bars is held at the picture's edge.
    const Vec2 want{std::clamp(at.x, 0.0f, float(SdlWindow::kWidth)), std::clamp(at.y, 0.0f, float(SdlWindow::kHeight))};
    SCOPED_TRACE(::testing::Message() << shape.width << "x" << shape.height << " at " << p.nx << ", " << p.ny);

    PushFinger(SDL_FINGERDOWN, p.nx, p.ny);
    InputState s = Poll();
    EXPECT_TRUE(s.pointerDown);
    EXPECT_NEAR(s.pointerScreen.x, want.x, 1.0f);
    EXPECT_NEAR(s.pointerScreen.y, want.y, 1.0f);
    PushFinger(SDL_FINGERUP, p.nx, p.ny);
    s = Poll();
    EXPECT_TRUE(s.pointerUp);
    EXPECT_NEAR(s.pointerScreen.y, want.y, 1.0f);

    // A click in the bars is off the picture and touches nothing; mouse points are whole pixels.
    if (!inside) continue;
    PushMouse(SDL_MOUSEBUTTONDOWN, int(px), int(py));
    s = Poll();
    EXPECT_TRUE(s.pointerDown);
    // Cutting to whole pixels moves the point by less than one window pixel, which is at most one
    // logical unit as the smallest scale tested is 1. The tolerance is therefore wider than the
    // finger's.
    EXPECT_NEAR(s.pointerScreen.x, want.x, 1.5f);
    EXPECT_NEAR(s.pointerScreen.y, want.y, 1.5f);
    PushMouse(SDL_MOUSEBUTTONUP, int(px), int(py));
    s = Poll();
    EXPECT_TRUE(s.pointerUp);
  }
}

// In order: bars of 210 pixels above and below, wide bars at the sides, bars of 192 at the sides,
// and an exact fit.
INSTANTIATE_TEST_SUITE_P(PhoneTabletAndLandscape, TouchAndClickOnWindow,
                         ::testing::Values(Shape{1080, 2340}, Shape{2340, 1080}, Shape{1536, 2048}, Shape{540, 960}),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                           // Test names may hold only letters, digits and underscores, so the
                           // shape is joined with an x.
                           return std::to_string(shape.param.width) + "x" + std::to_string(shape.param.height);
                         });

void PushApp(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST_F(WindowOfSize, GoingToTheBackgroundPausesAtOnceEvenWhileNothingPolls) {
  Open(540, 960);
  std::vector<bool> calls;
  window_->SetPauseHandler([&](bool paused) { calls.push_back(paused); });
  // Sent as a phone sends them, from another thread, while the game loop polls nothing.
  std::thread system([] {
    PushApp(SDL_APP_WILLENTERBACKGROUND);
    PushApp(SDL_APP_DIDENTERBACKGROUND);
  });
  // The join also orders the handler's writes to the vector before the read below.
  system.join();
  EXPECT_EQ(calls, std::vector<bool>{true}) << "the save must not wait for the poll loop";
  // Each row lists the calls so far, not the new ones. The resume comes with DIDENTERFOREGROUND;
  // WILLENTERFOREGROUND leaves the app paused.
  const struct {
    Uint32 event;
    std::vector<bool> after;
  } steps[] = {
      {SDL_APP_WILLENTERBACKGROUND, {true}},  // already paused: not twice
      {SDL_APP_WILLENTERFOREGROUND, {true}},
      {SDL_APP_DIDENTERFOREGROUND, {true, false}},
      {SDL_APP_DIDENTERFOREGROUND, {true, false}},
      {SDL_APP_WILLENTERBACKGROUND, {true, false, true}},
  };
  for (const auto& step : steps) {
    PushApp(step.event);
    EXPECT_EQ(calls, step.after) << step.event;
  }
  // The pushed events are still queued here, as the handler ran from the push and nothing has been
  // polled since.
  EXPECT_TRUE(window_->PumpEvents(input_));
  EXPECT_EQ(calls.size(), 3u) << "polling the same events again calls nothing";
}

TEST_F(WindowOfSize, EndingTheAppPausesOnceAndStopsTheLoop) {
  Open(540, 960);
  std::vector<bool> calls;
  window_->SetPauseHandler([&](bool paused) { calls.push_back(paused); });
  PushApp(SDL_APP_TERMINATING);
  EXPECT_EQ(calls, std::vector<bool>{true});
  // Called directly because Poll expects true, and false is the signal that ends the loop.
  EXPECT_FALSE(window_->PumpEvents(input_));
}

TEST_F(WindowOfSize, APauseFromAnotherThreadWaitsForTheFrameToEnd) {
  Open(540, 960);
  // Atomic, as the handler reads and writes them on the system's thread while the test changes
  // inFrame on its own.
  std::atomic<bool> inFrame{false}, overlapped{false};
  window_->SetPauseHandler([&](bool) { overlapped = overlapped || inFrame; });
  std::thread system;
  {
    const auto frame = window_->HoldForFrame();
    inFrame = true;
    system = std::thread([] { PushApp(SDL_APP_WILLENTERBACKGROUND); });
    SDL_Delay(50);  // the push is waiting on the frame
    // Cleared before the hold ends at the brace. The other way round, the released handler could
    // still see the flag set and report a false overlap.
    inFrame = false;
  }
  // Joined outside the block: the thread is waiting for the frame, so a join while holding it
  // would not return.
  system.join();
  EXPECT_FALSE(overlapped);
}

// SDL runs its watches holding its own lock, which a pause from the system's thread keeps
// while it waits for the frame: an event pushed inside a frame would wait for it the other way.
TEST_F(WindowOfSize, AnEventPushedInsideAFrameIsReported) {
  Open(540, 960);
  Log log;
  log.SetCapture(true);
  window_->SetMisuseLog(&log);
  int pauses = 0;
  window_->SetPauseHandler([&](bool) { ++pauses; });
  const std::string misuse = "misuse: an SDL event (type 0x8000) was pushed inside a frame";
  PushApp(SDL_USEREVENT);
  EXPECT_EQ(log.Count("misuse:"), 0) << "between frames";
  {
    const auto frame = window_->HoldForFrame();
    PushApp(SDL_USEREVENT);
    EXPECT_EQ(log.Count(misuse), 1);
    {
      // The same thread may take the hold again, and the end of the inner one must not count as
      // the end of the frame.
      const auto nested = window_->HoldForFrame();
    }
    PushApp(SDL_USEREVENT);
    EXPECT_EQ(log.Count(misuse), 2) << "still inside the outer hold";
  }
  std::thread([] { PushApp(SDL_USEREVENT); }).join();
  PushApp(SDL_USEREVENT);
  EXPECT_TRUE(window_->PumpEvents(input_));
  EXPECT_EQ(log.Count("misuse:"), 2) << "after the frame, and from the system's thread";
  EXPECT_EQ(pauses, 0);
  std::thread([] { PushApp(SDL_APP_WILLENTERBACKGROUND); }).join();
  EXPECT_EQ(pauses, 1) << "the pause still runs before SDL's call returns";
  // The log is a local and goes before the fixture's window does, so the window must let go of its
  // pointer.
  window_->SetMisuseLog(nullptr);
}

TEST_F(WindowOfSize, LowMemoryDropsTheDrawingCaches) {
  Open(540, 960);
  EngineOptions o;
  o.assetsDir = HEXPOP_SOURCE_ASSETS;
  o.renderer = window_->Backend();
  // A local engine, so it is destroyed before the window whose renderer it draws with.
  Engine engine(std::move(o));
  auto sprite = engine.CreateObject("cam");
  sprite->SetTag("MainCamera");
  sprite->AddComponent<Camera>();
  sprite->AddComponent<SpriteRenderer>().SetSprite("button");
  engine.RunFrame();
  // Without a texture in the cache first, the zero below would prove nothing. No frame runs in
  // between, as drawing would fill the cache again.
  ASSERT_GT(window_->draw().sprites().TextureCount(), 0u);
  PushApp(SDL_APP_LOWMEMORY);
  EXPECT_TRUE(window_->PumpEvents(input_));
  EXPECT_EQ(window_->draw().sprites().TextureCount(), 0u);
}

// A menu panel as the game builds them: a picture, two pictures and two texts inside, popping in.
Ref<GameObject> MenuPanel(Engine& e) {
  auto canvas = e.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto panel = e.CreateObject("Panel", canvas);
  panel->AddComponent<UiRect>().SetSize({400, 400});
  panel->AddComponent<UiImage>().SetSprite("panel");
  panel->AddComponent<AppearAnimation>();
  const struct {
    const char* sprite;
    Vec2 at;
  } pictures[] = {{"button", {0, -120}}, {"star_on", {0, 40}}};
  for (const auto& p : pictures) {
    auto g = e.CreateObject(p.sprite, panel);
    auto& r = g->AddComponent<UiRect>();
    r.SetPosition(p.at);
    r.SetSize({180, 90});
    g->AddComponent<UiImage>().SetSprite(p.sprite);
  }
  for (const char* text : {"Well done!", "Play"}) {
    auto g = e.CreateObject(text, panel);
    g->AddComponent<UiRect>().SetSize({300, 60});
    g->AddComponent<UiLabel>().SetText(text);
  }
  // Handed back hidden; the caller decides when it shows.
  panel->SetActive(false);
  return panel;
}

TEST_F(WindowOfSize, PanelsPoppingInAndAResizeLeaveNoTexturesBehind) {
  Open(540, 960);
  EngineOptions o;
  o.assetsDir = HEXPOP_SOURCE_ASSETS;
  o.renderer = window_->Backend();
  Engine e(std::move(o));
  Ref<GameObject> panel = MenuPanel(e);
  SdlDraw& draw = window_->draw();
  // The high-water mark over the whole test, sampled after each frame, so textures that come and
  // go between the checks are still seen.
  std::size_t peakSprites = 0;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      e.RunFrame();
      peakSprites = std::max(peakSprites, draw.cacheSizes().sprites);
    }
  };
  auto open = [&] {
    panel->SetActive(true);
    frames(30);  // the pop-in is 15 frames
    panel->SetActive(false);
    frames(5);
  };
  open();
  // The baseline after one full opening and closing; the counts at the end must come back to it.
  const SdlDraw::CacheSizes first = draw.cacheSizes();
  EXPECT_EQ(peakSprites, 3u) << "one texture a picture, scaled while it pops in";
  EXPECT_EQ(first.texts, 2u);
  for (int i = 0; i < 20; ++i) open();
  // Dragged to twice the size and back, with the panel up.
  panel->SetActive(true);
  for (int step = 0; step <= 40; ++step) {
    // Width goes 540, 567 and so on to 1080 at step 20, then back to 540 at step 40. Each width
    // divides by 9, so the height is exact and the shape stays 9:16 with no bars.
    const int w = 540 + (step <= 20 ? step : 40 - step) * 27;
    SDL_SetWindowSize(window_->window(), w, w * 16 / 9);
    // The renderer takes the new size here, before the frame is drawn.
    window_->PumpEvents(input_);
    frames(1);
  }
  // The drag passes through 21 different sizes, so a texture for every size would make 63 for the
  // three pictures; the limit is 18.
  EXPECT_LE(peakSprites, 3u * 6) << "a few size classes a picture over a doubling";
  // The panel stays up for longer than a text is kept, so texts made for other sizes run out while
  // the two shown stay in use.
  frames(int(SdlDraw::kTextKeepFrames) + 2);
  const SdlDraw::CacheSizes last = draw.cacheSizes();
  EXPECT_EQ(last.sprites, first.sprites);
  EXPECT_EQ(last.texts, first.texts);
  EXPECT_EQ(last.fonts, 0u) << "fonts unused since the shown texts were made are closed";
}

}  // namespace
}  // namespace hp
