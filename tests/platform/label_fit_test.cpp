// A label's text shrinks to fit its rectangle: long German and French texts on small buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/screenshot.h"
#include "platform/text_cache.h"
#include "platform/ui.h"
#include "platform/video_fixture.h"

namespace hp {
namespace {

// Thirty characters in six words, so it can wrap at its spaces. The tests rely on it being too big
// at 32 pixels for each box they try, or nothing would have to shrink.
constexpr const char* kLong = "Hol 6 Sterne von oben herunter";

class TextFit : public ::testing::Test {
 protected:
  TextFit() {
    testing::UseDummyDrivers();
    // Only gives the software renderer something to draw on. The tests of this fixture measure
    // cached texts and draw nothing here, so texts wider than 16 pixels do no harm.
    target_.reset(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32));
    renderer_.reset(SDL_CreateSoftwareRenderer(target_.get()));
    cache_ = std::make_unique<TextCache>(renderer_.get(), HEXPOP_SOURCE_ASSETS);
  }
  // The drawn size of a text at `pixels`, wrapped at `wrap` output pixels, as SdlDraw draws it.
  Vec2 Drawn(const std::string& text, float pixels, float wrap) {
    const int size = TextCache::FontSizeFor(pixels);
    // The font is opened at a whole size and then scaled to the asked one, so the wrap width is
    // divided by the same scale. If 24 pixels were drawn from size 32, the scale would be 0.75 and
    // a wrap of 200 would be passed as 266.
    const float scale = pixels / float(size);
    TextCache::Text* t = cache_->Get({text, size, Color::White(), true, TextAlign::kCenter, int(wrap / scale)});
    EXPECT_NE(t, nullptr);
    // A missing text is already a failure by now; the zero size only keeps the caller from reading
    // through null.
    return t ? Vec2{float(t->width) * scale, float(t->height) * scale} : Vec2{};
  }

  // Members go in reverse order: the cache before its renderer, the renderer before the surface it
  // draws on, and the library last.
  SdlLibrary library_;
  SdlPtr<SDL_Surface> target_;
  SdlPtr<SDL_Renderer> renderer_;
  std::unique_ptr<TextCache> cache_;
};

TEST_F(TextFit, ALongTextShrinksToTheLargestSizeThatFits) {
  ASSERT_TRUE(library_.ok()) << library_.error();
  const struct {
    float w, h;
  } boxes[] = {{200, 45}, {120, 40}, {380, 56}};
  for (const auto& box : boxes) {
    const float fitted = cache_->FittingPixels(kLong, 32, true, box.w, box.h);
    EXPECT_LT(fitted, 32) << box.w;
    EXPECT_GE(fitted, TextCache::kMinFitPixels) << box.w;
    const Vec2 at = Drawn(kLong, fitted, box.w);
    EXPECT_LE(at.x, box.w) << box.w;
    EXPECT_LE(at.y, box.h) << box.w;
    // Either side may be the one that overflows: a wrapped text can stay narrow enough and still
    // gain a line too many.
    const Vec2 larger = Drawn(kLong, fitted + 1, box.w);
    EXPECT_TRUE(larger.x > box.w || larger.y > box.h) << "one size up would not fit in " << box.w;
  }
}

TEST_F(TextFit, AShortTextKeepsItsSizeAndAFitIsWorkedOutOnce) {
  ASSERT_TRUE(library_.ok()) << library_.error();
  EXPECT_EQ(cache_->FittingPixels("Ziel", 32, true, 200, 45), 32);
  EXPECT_EQ(cache_->FittingPixels(kLong, 32, true, 200, 45), cache_->FittingPixels(kLong, 32, true, 200, 45));
  // Three calls but two entries, one for each text: the repeated question is answered from the
  // first result.
  EXPECT_EQ(cache_->FitCount(), 2u);
  // A text that fits nowhere gets the smallest size rather than none.
  EXPECT_EQ(cache_->FittingPixels(kLong, 32, true, 10, 4), TextCache::kMinFitPixels);
  // Runs two frames more than kKeepFrames, enough for entries last used before the loop to expire.
  for (int i = 0; i <= int(TextCache::kKeepFrames) + 1; ++i) cache_->EndFrame();
  EXPECT_EQ(cache_->FitCount(), 0u) << "forgotten with the texts";
}

// Counts pixels near a colour in a box of the picture.
int CountNear(const testing::Picture& p, Color c, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(p.height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(p.width(), x1); ++x) n += testing::Close(p.At(float(x), float(y)), c, 40);
  return n;
}

TEST(LabelFit, ALongLabelIsDrawnInsideItsRectangle) {
  testing::TempAssets assets;
  Engine engine(testing::DrawingOptions(HEXPOP_SOURCE_ASSETS));
  auto canvas = engine.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto button = engine.CreateObject("Button", canvas);
  button->AddComponent<UiRect>().SetSize({200, 45});  // screen x 170…370, y 457.5…502.5
  auto& label = button->AddComponent<UiLabel>();
  label.SetText(kLong);
  label.SetFontSize(32);
  const Color yellow = Color::Rgb(0xffdd00);
  label.SetColor(yellow);
  const auto png = assets.File("fit.png");
  std::string error;
  ASSERT_TRUE(SaveScreenshot(engine, png, &error)) << error;
  const testing::Picture p(png);
  ASSERT_TRUE(p.ok());
  // Guards the equality below, which a picture without any text would pass with 0 on both sides.
  EXPECT_GT(CountNear(p, yellow, 170, 457, 370, 503), 200);
  const int all = CountNear(p, yellow, 0, 0, 540, 960);
  // The half-pixel edges 457.5 and 502.5 are widened to rows 457 to 502, so an edge row shared
  // with the rectangle counts as inside.
  EXPECT_EQ(CountNear(p, yellow, 170, 457, 370, 503), all) << "no text outside the rectangle";
  EXPECT_EQ(label.fontSize(), 32) << "the asked size stays; only the drawing shrinks";
}

}  // namespace
}  // namespace hp
