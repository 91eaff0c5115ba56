/*
 * Exercises the UI layer from layout down to raw input. The layout tests build a canvas and
 * elements on an Engine and compare their screen rectangles with worked pixel values. The button
 * tests queue presses and releases on the engine's scripted input, run frames until the queue is
 * empty and count onClick calls. The SdlInput tests need no Engine: they feed in hand-built SDL
 * events and poll once per simulated frame, passing the last InputState back in so that held state
 * and pointer position carry over.
 */
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/sdl_input.h"
#include "platform/video_fixture.h"

namespace hp {
namespace {

using testing::ScreenOf;

// x and y are the top left corner in screen pixels, y down. Failures are reported at the lines in
// here, so a caller that loops over cases needs a SCOPED_TRACE to tell them apart.
void ExpectRect(const UiRect::Rect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.w, w);
  EXPECT_FLOAT_EQ(r.h, h);
}

TEST(UiLayout, AnchorsInTheParentScaledToTheScreen) {
  // The scale is the smaller of width/540 and height/960, and the space left over is split evenly
  // into bars. At 1080x960 that is min(2, 1) = 1, with (1080 - 540) / 2 = 270 pixels on the left.
  // At 540x1920 the scale is 1 with bars of 480, so an element 80 high, centred 40 above the
  // layout's bottom, has its top at 480 + 960 - 40 - 40 = 1360.
  const struct {
    Vec2 screen;
    Vec2 anchor, position, size;
    float x, y, w, h;  // expected, screen pixels
  } cases[] = {
      // Reference screen: y up in layout, y down on screen.
      {{540, 960}, {0.5f, 0.5f}, {0, 0}, {100, 50}, 220, 455, 100, 50},
      {{540, 960}, {0, 1}, {60, -40}, {120, 80}, 0, 0, 120, 80},
      {{540, 960}, {1, 0}, {-10, 10}, {20, 20}, 520, 940, 20, 20},
      // Twice the size: everything doubles.
      {{1080, 1920}, {0, 1}, {60, -40}, {120, 80}, 0, 0, 240, 160},
      // Wider than 9:16: scale by height, bars left and right.
      {{1080, 960}, {0, 1}, {60, -40}, {120, 80}, 270, 0, 120, 80},
      // Taller: scale by width, bars above and below.
      {{540, 1920}, {0.5f, 0}, {0, 40}, {100, 80}, 220, 1440 - 80, 100, 80},
  };
  for (const auto& c : cases) {
    // The screen size goes in through the engine's options, so each case builds its own engine.
    Engine engine(ScreenOf(c.screen));
    auto canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto& r = engine.CreateObject("e", canvas)->AddComponent<UiRect>();
    r.SetAnchor(c.anchor);
    r.SetPosition(c.position);
    r.SetSize(c.size);
    SCOPED_TRACE(::testing::Message() << "screen " << c.screen.x << "x" << c.screen.y << " anchor " << c.anchor.x
                                    << "," << c.anchor.y);
    ExpectRect(r.ScreenRect(), c.x, c.y, c.w, c.h);
  }
}

TEST(UiLayout, ChildIsAnchoredInItsParentRect) {
  Engine engine;
  auto canvas = engine.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto panel = engine.CreateObject("Panel", canvas);
  auto& pr = panel->AddComponent<UiRect>();
  pr.SetPosition({100, 200});  // centre (370, 680) in layout, (370, 280) on screen
  pr.SetSize({200, 100});
  // A plain object between them passes the layout through.
  auto plain = engine.CreateObject("Group", panel);
  // With no position set, its centre sits on the panel's top right corner, (470, 730) in layout:
  // left is 470 - 20 = 450 and top is 960 - 750 = 210.
  auto& top = engine.CreateObject("Close", panel)->AddComponent<UiRect>();
  top.SetAnchor({1, 1});
  top.SetSize({40, 40});
  // Centred on the bottom left corner of the screen, so part of it lies outside: x is 0 - 5 and y
  // is 960 - 5.
  auto& inner = engine.CreateObject("Inner", plain)->AddComponent<UiRect>();
  inner.SetAnchor({0, 0});
  inner.SetSize({10, 10});
  ExpectRect(pr.ScreenRect(), 270, 230, 200, 100);
  ExpectRect(top.ScreenRect(), 450, 210, 40, 40);
  // The plain object has no rectangle, so Inner lays out on the whole screen.
  ExpectRect(inner.ScreenRect(), -5, 955, 10, 10);
}

// A canvas with a button in the middle of the screen: x 220…320, y 430…530.
class UiButtonTest : public ::testing::Test {
 protected:
  UiButtonTest() {
    canvas_ = engine_.CreateObject("Canvas");
    canvas_->AddComponent<Canvas>();
    button_ = engine_.CreateObject("Play", canvas_);
    button_->AddComponent<UiRect>().SetSize({100, 100});
    auto& b = button_->AddComponent<UiButton>();
    // Counts into the fixture, so a test can reset the count or compare it between taps.
    b.onClick = [this] { ++clicks_; };
  }
  // The cast is unchecked: it relies on a default-built Engine having a ScriptedInput as its
  // source.
  ScriptedInput& input() { return static_cast<ScriptedInput&>(engine_.inputSource()); }
  // Queues the events and runs until they are all seen.
  void Run() {
    while (!input().Idle()) engine_.RunFrame();
    // This frame runs even when nothing was queued, so Run always advances at least one frame.
    engine_.RunFrame();
  }
  UiButton& button() { return *button_->GetComponent<UiButton>(); }

  Engine engine_;
  Ref<GameObject> canvas_, button_;
  int clicks_ = 0;
};

TEST_F(UiButtonTest, ClickNeedsPressAndReleaseInside) {
  const struct {
    Vec2 press, release;
    int clicks;
  } cases[] = {
      {{270, 480}, {270, 480}, 1},
      {{221, 431}, {319, 529}, 1},  // both inside, at opposite corners
      {{270, 480}, {400, 480}, 0},  // released outside
      {{400, 480}, {270, 480}, 0},  // pressed outside
      {{270, 200}, {270, 200}, 0},
  };
  for (const auto& c : cases) {
    // One engine serves all the cases, so the count starts again for each. Every case ends with a
    // release, which leaves no press pending for the next.
    clicks_ = 0;
    input().Press(c.press);
    input().Release(c.release);
    Run();
    EXPECT_EQ(clicks_, c.clicks) << "press " << c.press.x << "," << c.press.y << " release " << c.release.x
                                 << "," << c.release.y;
  }
}

TEST_F(UiButtonTest, NoClickWhenNotInteractableOrHidden) {
  button().interactable = false;
  input().Tap({270, 480});
  Run();
  EXPECT_EQ(clicks_, 0);

  // Becoming interactable between press and release does not make a click.
  input().Press({270, 480});
  // Gives the press a frame of its own while the button is still not interactable. Without it the
  // flag would already be true before any frame had run with the press.
  engine_.RunFrame();
  button().interactable = true;
  input().Release({270, 480});
  Run();
  EXPECT_EQ(clicks_, 0);

  // Only the canvas is switched off; the button below it must stop reacting although its own
  // active flag is untouched.
  canvas_->SetActive(false);
  input().Tap({270, 480});
  Run();
  EXPECT_EQ(clicks_, 0);
  // The same tap now clicks, which shows that the zeros above came from the button's state and not
  // from a tap that missed.
  canvas_->SetActive(true);
  input().Tap({270, 480});
  Run();
  EXPECT_EQ(clicks_, 1);
}

TEST_F(UiButtonTest, ElementDrawnAboveBlocksButItsOwnLabelDoesNot) {
  auto label = engine_.CreateObject("Text", button_);
  // The label is centred on the button, so it covers the tapped point. As a child of the button it
  // must let the click through to its parent.
  label->AddComponent<UiRect>().SetSize({80, 40});
  input().Tap({270, 480});
  Run();
  EXPECT_EQ(clicks_, 1);

  // A menu opened over the button takes the pointer.
  auto menu = engine_.CreateObject("Menu", canvas_);
  // Covers the whole reference screen and is a later sibling of the button, not its child, so the
  // tap stops here and the count stays at 1.
  menu->AddComponent<UiRect>().SetSize({540, 960});
  input().Tap({270, 480});
  Run();
  EXPECT_EQ(clicks_, 1);
  // The menu still covers the button, but an element that is no raycast target does not block what
  // lies under it.
  menu->GetComponent<UiRect>()->raycastTarget = false;
  input().Tap({270, 480});
  Run();
  EXPECT_EQ(clicks_, 2);
}

TEST_F(UiButtonTest, PointerOverUi) {
  auto icon = engine_.CreateObject("Icon", canvas_);
  auto& ir = icon->AddComponent<UiRect>();
  ir.SetAnchor({0, 1});
  ir.SetPosition({50, -50});  // x 0…100, y 0…100
  auto stray = engine_.CreateObject("NotUnderACanvas");
  auto& sr = stray->AddComponent<UiRect>();
  sr.SetAnchor({0, 0});
  sr.SetPosition({50, 50});  // x 0…100, y 860…960
  // No frame runs in this test, so each answer has to come from the objects as they stand at the
  // call, including the flag and active changes further down.
  EXPECT_TRUE(PointerOverUi(engine_, {270, 480}));
  EXPECT_TRUE(PointerOverUi(engine_, {50, 50}));
  EXPECT_FALSE(PointerOverUi(engine_, {50, 910})) << "only elements under a canvas count";
  EXPECT_FALSE(PointerOverUi(engine_, {400, 480}));
  ir.raycastTarget = false;
  EXPECT_FALSE(PointerOverUi(engine_, {50, 50}));
  button_->SetActive(false);
  EXPECT_FALSE(PointerOverUi(engine_, {270, 480}));
}

TEST(UiAppear, GrowsToFullSizeThenReportsOncePerShowing) {
  Engine engine;
  auto menu = engine.CreateObject("Menu");
  auto& appear = menu->AddComponent<AppearAnimation>();
  // A quarter of a second is 15 frames at 60 Hz, so the 30 frames run below leave as many again in
  // which a second report would show up.
  appear.duration = 0.25f;
  int finished = 0;
  appear.onFinished = [&] { ++finished; };
  EXPECT_FLOAT_EQ(appear.scale(), 0.6f);
  float last = appear.scale();
  bool easedOut = false;
  for (int i = 0; i < 30; ++i) {
    engine.RunFrame();
    // Equality is allowed because the scale stays at 1 once the animation is done.
    EXPECT_GE(appear.scale(), last);
    // Ease-out: after 4 of 15 frames it has grown well over 4/15 of the way.
    if (i == 3) easedOut = appear.scale() > 0.78f;
    last = appear.scale();
  }
  EXPECT_TRUE(easedOut);
  EXPECT_FLOAT_EQ(appear.scale(), 1);
  EXPECT_EQ(finished, 1);

  // Showing the menu again restarts the animation at once: the scale is back at 0.6 before any
  // frame has run, and the second showing reports once more.
  menu->SetActive(false);
  menu->SetActive(true);
  EXPECT_FLOAT_EQ(appear.scale(), 0.6f);
  for (int i = 0; i < 30; ++i) engine.RunFrame();
  EXPECT_EQ(finished, 2);
}

// Builds SDL events as the window would hand them over.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, so only the member that belongs to the type may be filled; the button
  // number has no place in a motion event.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  // SDL gives touch positions as fractions of the window, 0 to 1, not as pixels.
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

TEST(UiSdlInput, QuickClickSpansTwoFramesAndKeepsItsPoints) {
  SdlInput input;
  InputState s;
  // All four events arrive before the first poll, as when a click is shorter than a frame.
  input.Feed(Mouse(SDL_MOUSEMOTION, 10, 10));
  input.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  input.Feed(Mouse(SDL_MOUSEMOTION, 120, 210));
  input.Feed(Mouse(SDL_MOUSEBUTTONUP, 130, 220));
  // The poll stops at the press: it reports (100, 200), not the later move to (120, 210), and
  // leaves the release for the next poll.
  s = input.Poll(s);
  EXPECT_TRUE(s.pointerDown && s.pointerHeld && !s.pointerUp);
  EXPECT_FLOAT_EQ(s.pointerScreen.x, 100);
  EXPECT_FLOAT_EQ(s.pointerScreen.y, 200);
  s = input.Poll(s);
  EXPECT_TRUE(!s.pointerDown && !s.pointerHeld && s.pointerUp) << "the release comes the next frame";
  EXPECT_FLOAT_EQ(s.pointerScreen.x, 130);
  EXPECT_FLOAT_EQ(s.pointerScreen.y, 220);
  s = input.Poll(s);
  EXPECT_TRUE(!s.pointerDown && !s.pointerHeld && !s.pointerUp);
  EXPECT_FLOAT_EQ(s.pointerScreen.x, 130) << "the pointer stays where it was released";
}

TEST(UiSdlInput, FirstFingerIsThePointerAndTouchMouseIsIgnored) {
  SdlInput input;
  // The two factors differ so that mixed-up axes show: the release at (0.25, 0.5) must come out as
  // (250, 1000).
  input.SetTouchMapper([](float nx, float ny) { return Vec2{nx * 1000, ny * 2000}; });
  InputState s;
  input.Feed(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  // SDL also sends mouse events made from touches, marked by this id. If this one counted, the
  // pointer would jump to (1, 1).
  input.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID));
  s = input.Poll(s);
  EXPECT_TRUE(s.pointerDown);
  EXPECT_FLOAT_EQ(s.pointerScreen.x, 500);
  EXPECT_FLOAT_EQ(s.pointerScreen.y, 500);
  input.Feed(Finger(SDL_FINGERMOTION, 7, 0.1f, 0.1f));
  input.Feed(Mouse(SDL_MOUSEBUTTONUP, 1, 1, SDL_TOUCH_MOUSEID));
  s = input.Poll(s);
  EXPECT_TRUE(s.pointerHeld && !s.pointerUp) << "the mouse SDL makes of a touch does not lift the pointer";
  EXPECT_FLOAT_EQ(s.pointerScreen.x, 100);
  input.Feed(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
  s = input.Poll(s);
  EXPECT_TRUE(s.pointerUp && !s.pointerHeld);
  EXPECT_FLOAT_EQ(s.pointerScreen.x, 250);
  EXPECT_FLOAT_EQ(s.pointerScreen.y, 1000);
}

// A second finger ends a touch press with no release, so nothing that acts on a release (the
// shot, a button) fires; the fingers count again once all are up, or once the window lost
// the focus (their lifting may never arrive). Each frame feeds its events
// and then expects D (pressed), H (held), U (released) or - (none of them).
TEST(UiSdlInput, SecondFingerCancelsThePressWithoutARelease) {
  // One frame: everything in events is fed before a single poll, and an empty list is a frame
  // without input.
  struct Step {
    std::vector<SDL_Event> events;
    char expect;
  };
  const auto down = [](SDL_FingerID id) { return Finger(SDL_FINGERDOWN, id, 0.5f, 0.5f); };
  const auto move = [](SDL_FingerID id) { return Finger(SDL_FINGERMOTION, id, 0.4f, 0.3f); };
  const auto up = [](SDL_FingerID id) { return Finger(SDL_FINGERUP, id, 0.4f, 0.3f); };
  // Stands for the window losing the focus; SDL puts the kind of window event in a field of its
  // own.
  SDL_Event focusLost{};
  focusLost.type = SDL_WINDOWEVENT;
  focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // When two fingers land in one frame, the press is still reported and the cancel shows a frame
  // later, with nothing new fed. In the last case the first finger's release takes up the second
  // frame, so the second finger's press waits for the third; it cancels nothing, because the first
  // finger was already up.
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a finger lifted alone releases", {{{down(1), move(1)}, 'D'}, {{up(1)}, 'U'}, {{}, '-'}}},
      {"a second finger during the drag",
       {{{down(1)}, 'D'}, {{move(1)}, 'H'}, {{down(2)}, '-'}, {{move(1), up(1)}, '-'}, {{up(2)}, '-'}}},
      {"two fingers in one frame", {{{down(1), down(2)}, 'D'}, {{}, '-'}, {{up(1), up(2)}, '-'}, {{}, '-'}}},
      {"the second finger lifted first", {{{down(1)}, 'D'}, {{down(2), up(2)}, '-'}, {{up(1)}, '-'}}},
      {"a third finger while one of two stays",
       {{{down(1), down(2)}, 'D'}, {{up(1)}, '-'}, {{down(3), move(3)}, '-'}, {{up(3)}, '-'}, {{up(2)}, '-'}}},
      {"a new press once all are up",
       {{{down(1), down(2)}, 'D'}, {{up(1), up(2)}, '-'}, {{down(3)}, 'D'}, {{up(3)}, 'U'}}},
      {"focus lost with fingers down", {{{down(1), down(2)}, 'D'}, {{focusLost}, '-'}, {{down(3)}, 'D'}, {{up(3)}, 'U'}}},
      {"focus lost during a press", {{{down(1)}, 'D'}, {{focusLost}, '-'}, {{up(1)}, '-'}, {{down(1)}, 'D'}}},
      {"a tap, then another finger after it", {{{down(1), up(1)}, 'D'}, {{down(2)}, 'U'}, {{}, 'D'}, {{up(2)}, 'U'}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh input for each case, since some cases end with a finger still down.
    SdlInput input;
    InputState s;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      for (const SDL_Event& e : c.steps[i].events) input.Feed(e);
      s = input.Poll(s);
      // The press is tested first because a press frame is also held, and would otherwise read as
      // H.
      const char got = s.pointerDown ? 'D' : s.pointerUp ? 'U' : s.pointerHeld ? 'H' : '-';
      EXPECT_EQ(got, c.steps[i].expect) << "frame " << i;
      // A press must count as held from its very first frame, even when its release or cancel is
      // already waiting.
      EXPECT_FALSE(s.pointerDown && !s.pointerHeld) << "frame " << i;
    }
  }
}

TEST(UiSdlInput, BackIsAnEdgeAndKeysAreHeldByLowerCaseName) {
  SdlInput input;
  InputState s;
  input.Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  input.Feed(Key(SDL_KEYDOWN, SDLK_w));
  input.Feed(Key(SDL_KEYDOWN, SDLK_l));
  s = input.Poll(s);
  EXPECT_TRUE(s.backPressed);
  EXPECT_TRUE(s.keysHeld.count("w") && s.keysHeld.count("l"));
  // The repeat and the release come in the same poll, and neither may raise back again.
  input.Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE, /*repeat=*/true));
  input.Feed(Key(SDL_KEYUP, SDLK_ESCAPE));
  input.Feed(Key(SDL_KEYUP, SDLK_w));
  s = input.Poll(s);
  EXPECT_FALSE(s.backPressed) << "a held key repeats without pressing back again";
  // l had no event since the last poll and stays held, while w was let go.
  EXPECT_EQ(s.keysHeld, std::set<std::string>{"l"});
  // The Android back button gives the same edge as Escape.
  input.Feed(Key(SDL_KEYDOWN, SDLK_AC_BACK));
  EXPECT_TRUE(input.Poll(s).backPressed);
}

}  // namespace
}  // namespace hp
