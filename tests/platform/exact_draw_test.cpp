// SDL's software renderer draws copies of textures made at the exact size and tint they are
// drawn at, leaves out blending for opaque pictures and lines and the clear under a picture that
// hides everything: none of it may change what is seen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/exact_sizes.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sdl_draw.h"
#include "platform/sdl_input.h"
#include "platform/sdl_pixels.h"
#include "platform/sdl_window.h"
#include "platform/sprite_cache.h"
#include "platform/video_fixture.h"

namespace hp {
namespace {

// Camera background and box colour. They differ from one another and from the junk, so a test can
// tell from a pixel which of the three it sees.
constexpr Color kSky = Color::Rgb(0x3060a0);
constexpr Color kRed = Color::Rgb(0xe02020);
constexpr SDL_Color kJunk{255, 0, 255, 255};

// Draws an engine's scene through SdlDraw into a plain surface, so a test reads the result
// straight from memory and needs no window. The scene is set up through Sprite, then draw_ renders
// it and Pixel looks at the outcome.
class ExactDraw : public ::testing::Test {
 protected:
  ExactDraw()
      : engine_(testing::DrawingOptions(HEXPOP_SOURCE_ASSETS)),
        target_(SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer_(SDL_CreateSoftwareRenderer(target_.get())),
        draw_(renderer_.get(), HEXPOP_SOURCE_ASSETS) {
    camera_ = &testing::AddMainCamera(engine_, kSky);
  }
  SpriteRenderer& Sprite(const std::string& sprite, Vec3 at, Vec2 size, Color color = Color::White(), int order = 0) {
    SpriteRenderer& s = testing::AddSprite(engine_, sprite, at, color, order);
    s.SetSize(size);
    return s;
  }
  // The row offset uses the pitch, which counts bytes, and the column offset 4 bytes a pixel.
  // RGBA32 lays out red, green, blue, alpha in memory on either byte order, so p[0] to p[3] fit
  // SDL_Color directly. There is no bounds check: the point must lie within 540 by 960.
  SDL_Color Pixel(Vec2 screen) const {
    const auto* p = static_cast<const Uint8*>(target_->pixels) + int(screen.y) * target_->pitch + int(screen.x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // Writes to the surface behind the renderer's back, so the junk stays wherever the next Draw
  // puts nothing down.
  void FillWithJunk() { SDL_FillRect(target_.get(), nullptr, SDL_MapRGBA(target_->format, 255, 0, 255, 255)); }

  Engine engine_;
  // Order matters: the renderer draws into target_'s pixels and draw_ uses the renderer. Members
  // are built top to bottom and destroyed bottom to top, so what is leaned on outlives what leans
  // on it.
  SdlPtr<SDL_Surface> target_;
  SdlPtr<SDL_Renderer> renderer_;
  SdlDraw draw_;
  Camera* camera_ = nullptr;
};

TEST_F(ExactDraw, CopiesKeepThePicture) {
  // Sizes between the texture steps, so every picture is drawn scaled; soft edges and
  // gradients, a tinted see-through panel, text, and a moving burst of dots.
  Sprite("bubble_green", {-1.5f, 2}, {0.83f, 0.83f});
  Sprite("bubble_blue", {0.2f, 2.1f}, {1.37f, 1.37f});
  SpriteRenderer& button = Sprite("button", {1.4f, -1}, {1.9f, 0.9f}, Color::Rgb(0xff8040));
  SpriteRenderer& panel = Sprite("panel", {0, -2.5f}, {5, 1.1f}, Color::Rgb(0x1a1f3a, 0.75f), 2);
  auto& text = engine_.CreateObject("text")->AddComponent<TextMesh>();
  text.SetText("Level 12");
  text.SetHeight(0.57f);
  text.gameObject().SetPosition({0, 0.5f});
  engine_.CreateObject("burst")->AddComponent<ParticleBurst>();
  engine_.RunFrame();

  // Stretching is the renderer's own either way: untinted pictures come out the same. A baked
  // tint only rounds its blend differently.
  auto tinted = [&](int x, int y) {
    // True for a pixel within the upright box of the button or the panel, the two sprites with a
    // tint. The half extents are in screen pixels, with 2 more on each side so a softened or
    // rounded edge counts as tinted too.
    for (const SpriteRenderer* s : {&button, &panel}) {
      const Vec2 c = camera_->WorldToScreenPoint(s->gameObject().position());
      const float ppu = camera_->pixelsPerUnit();
      const float hw = s->size().x * ppu / 2 + 2, hh = s->size().y * ppu / 2 + 2;
      if (std::abs(float(x) - c.x) <= hw && std::abs(float(y) - c.y) <= hh) return true;
    }
    return false;
  };
  // A picture's target, and a window's.
  for (const Uint32 format : {Uint32(SDL_PIXELFORMAT_RGBA32), Uint32(SDL_PIXELFORMAT_RGB888)}) {
    // A new target, renderer and SdlDraw for each format, so the cache starts empty and the first
    // Draw is sure to take the scaled path.
    SdlPtr<SDL_Surface> target(SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, format));
    SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
    SdlDraw draw(renderer.get(), HEXPOP_SOURCE_ASSETS);
    // Returns a copy of the bytes, as the next Draw overwrites the surface.
    auto pixels = [&] {
      const auto* p = static_cast<const Uint8*>(target->pixels);
      return std::vector<Uint8>(p, p + std::size_t(target->pitch) * std::size_t(target->h));
    };
    draw.Draw(engine_);
    ASSERT_EQ(draw.cacheSizes().exactCopies, 0u) << "one look at each: nothing copied yet";
    const std::vector<Uint8> scaled = pixels();
    // No RunFrame between the two draws: the burst stands still, and any difference comes from how
    // the pictures are drawn. This second ask at the same sizes is what makes the copies.
    draw.Draw(engine_);
    ASSERT_GE(draw.cacheSizes().exactCopies, 6u);
    const std::vector<Uint8> copied = pixels();
    int untintedDiffering = 0, most = 0;
    for (std::size_t i = 0; i < scaled.size(); ++i) {
      if (format == SDL_PIXELFORMAT_RGB888 && i % 4 == 3) continue;  // no alpha there
      const int d = std::abs(int(scaled[i]) - int(copied[i]));
      // Four bytes a pixel and rows without padding: byte 4327 is pixel 1081, which is x = 1081 %
      // 540 = 1, y = 1081 / 540 = 2.
      const int pixel = int(i / 4);
      if (d != 0 && !tinted(pixel % 540, pixel / 540)) ++untintedDiffering;
      // Taken over tinted and untinted pixels alike; the limit of 2 below is in steps of one
      // colour channel.
      most = std::max(most, d);
    }
    EXPECT_EQ(untintedDiffering, 0) << SDL_GetPixelFormatName(format);
    EXPECT_LE(most, 2) << SDL_GetPixelFormatName(format);
  }
}

TEST_F(ExactDraw, OnlyAnOpaqueUprightPictureOverEverythingHidesWhatIsUnder) {
  // The cover is centred on the origin and the sampled corner is at (2.75, 4.95). At 5.7 by 10.1
  // the cover reaches 2.85 and 5.05, past that point; at 5.5 by 9.9 it ends right there. Turned 3
  // degrees either way, it no longer reaches the point, so the box shows.
  const struct {
    const char* what;
    std::string sprite;
    Vec2 size;
    Color color;
    float degrees;
    bool hides;  // the box under it and the background
  } cases[] = {
      {"opaque", "background", {5.7f, 10.1f}, Color::White(), 0, true},
      {"see-through tint", "background", {5.7f, 10.1f}, Color::Rgb(0xffffff, 0.5f), 0, false},
      {"clear pixels", "panel", {5.7f, 10.1f}, Color::White(), 0, false},
      {"turned", "background", {5.7f, 10.1f}, Color::White(), 3, false},
      {"short of the edges", "background", {5.5f, 9.9f}, Color::White(), 0, false},
  };
  // Spans 2.5 to 2.9 across and 4.7 to 5.1 up, around the sampled corner. Order -1 puts it under
  // the covers, which have order 0.
  SpriteRenderer& box = Sprite("", {2.7f, 4.9f}, {0.4f, 0.4f}, kRed, -1);
  const Vec2 cornerAt = camera_->WorldToScreenPoint({2.75f, 4.95f, 0});
  for (const auto& c : cases) {
    SpriteRenderer& cover = Sprite(c.sprite, {0, 0}, c.size, c.color);
    cover.gameObject().SetRotation(Quat::FromZ(c.degrees));
    // Each pass draws twice, with and without the box, so a cover is drawn six times. The answer
    // has to hold both on the first, scaled draw and once exact copies may be in use.
    for (int frame = 0; frame < 3; ++frame) {
      // Drawn over junk, so a clear wrongly left out shows.
      auto corner = [&] {
        FillWithJunk();
        draw_.Draw(engine_);
        const SDL_Color p = Pixel(cornerAt);
        EXPECT_FALSE(p.r == kJunk.r && p.g == kJunk.g && p.b == kJunk.b) << c.what << ": the corner was not drawn";
        return p;
      };
      // Whether the box is hidden is judged by taking it away: if the corner's colour stays the
      // same, nothing of the box came through.
      const SDL_Color with = corner();
      box.SetEnabled(false);
      const SDL_Color without = corner();
      box.SetEnabled(true);
      const bool same = with.r == without.r && with.g == without.g && with.b == without.b;
      EXPECT_EQ(same, c.hides) << c.what << (c.hides ? ": the box showed through" : ": the box was hidden");
    }
    // The old cover has to be gone before the next case, or it would go on hiding the box and
    // spoil the cases that expect it to show.
    engine_.Destroy(&cover.gameObject());
    engine_.RunFrame();
  }
}

TEST(ExactDrawWindow, CopiesMadeMidFrameLeaveAScaledLetterboxedWindowAlone) {
  // Copies are drawn on a target of their own while the window's frame is half drawn: its
  // scale, letterbox and picture must come back untouched.
  testing::UseDummyDrivers();
  std::string error;
  auto window = SdlWindow::Open(HEXPOP_SOURCE_ASSETS, &error, "software");
  ASSERT_TRUE(window) << error;
  // A shape unlike the picture's, to force bars at the sides: for 540 by 960, 700 / 540 is 1.296
  // and 1100 / 960 is 1.146, and the smaller one is the scale that fits. The check for more than
  // 1.1 below makes sure the resize took hold.
  SDL_SetWindowSize(window->window(), 700, 1100);
  SdlInput input;
  ASSERT_TRUE(window->PumpEvents(input));
  Engine engine(testing::DrawingOptions(HEXPOP_SOURCE_ASSETS));
  testing::AddMainCamera(engine, kSky);
  const struct {
    const char* sprite;
    Vec3 at;
    float side;
  } pictures[] = {{"bubble_green", {-1.5f, 2}, 0.83f}, {"bubble_red", {1, 1}, 1.21f}, {"target_star", {0, -2}, 1.6f}};
  for (const auto& p : pictures) {
    testing::AddSprite(engine, p.sprite, p.at).SetSize({p.side, p.side});
  }
  engine.RunFrame();
  SDL_Renderer* renderer = window->renderer();
  int w = 0, h = 0;
  ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &w, &h), 0);
  float scale = 0;
  SDL_RenderGetScale(renderer, &scale, nullptr);
  ASSERT_GT(scale, 1.1f);
  // Draws one frame and reads it back. The vector starts zeroed, so any part the read leaves
  // unwritten compares equal between frames.
  auto frame = [&] {
    window->draw().Draw(engine);
    std::vector<Uint32> pixels(std::size_t(w) * std::size_t(h));
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0);
    return pixels;
  };
  // The first frame draws scaled, the second makes the copies midway and uses them, and the third,
  // below, finds them ready. All three must give the same pixels.
  const std::vector<Uint32> scaled = frame();
  const std::vector<Uint32> copied = frame();
  EXPECT_GE(window->draw().cacheSizes().exactCopies, 3u);
  EXPECT_TRUE(scaled == copied);
  EXPECT_TRUE(frame() == copied);
  float after = 0;
  SDL_RenderGetScale(renderer, &after, nullptr);
  EXPECT_EQ(after, scale);
}

TEST(ExactDrawLines, AnOpaqueLineDrawnUnblendedAndCutToTheScreenPutsDownWhatBlendingItWholeDoes) {
  // A winding strip of triangles that overlap at the turns and run far off the target, as a
  // road's do, over a striped ground, so a pixel put down differently or left out shows.
  SdlLibrary library;
  // Builds 41 pairs of vertices, one on each side of a sine curve, from y = -300 to 600 on a
  // target 400 high. The blue channel climbs from 60 to 220, so neighbouring triangles differ in
  // colour and a wrong overlap is visible.
  auto strip = [](Uint8 alpha) {
    std::vector<SDL_Vertex> vertices;
    for (int i = 0; i <= 40; ++i) {
      const float y = -300.0f + 22.5f * float(i), x = 70 + 45 * std::sin(0.7f * float(i));
      const float lean = 6 * std::cos(0.7f * float(i));
      for (const float side : {-1.0f, 1.0f})
        vertices.push_back({{x + side * 21 + lean, y - side * 3.7f}, {200, 150, Uint8(60 + 4 * i), alpha}, {0, 0}});
    }
    return vertices;
  };
  std::vector<int> indices;
  // Even vertices lie on one side and odd ones on the other, so k to k + 3 form one quad of two
  // triangles: 0, 1, 2 and 1, 3, 2 to begin with. The last k is 78, using vertex 81, for 40 quads
  // in all.
  for (int k = 0; k + 3 < 82; k += 2)
    for (int v : {k, k + 1, k + 2, k + 1, k + 3, k + 2}) indices.push_back(v);
  const struct {
    const char* what;
    Uint32 format;
    float scale;
    Uint8 alpha;
    bool clipped;  // drawn again only in part, as a frame that changed in one place is
  } cases[] = {
      {"a window's target", SDL_PIXELFORMAT_RGB888, 1, 255, false},
      {"a picture's target", SDL_PIXELFORMAT_RGBA32, 1, 255, false},
      {"scaled", SDL_PIXELFORMAT_RGB888, 1.37f, 255, false},
      {"scaled, under a clip", SDL_PIXELFORMAT_RGB888, 1.37f, 255, true},
      {"see-through, still blended", SDL_PIXELFORMAT_RGB888, 1, 140, false},
  };
  for (const auto& c : cases) {
    const std::vector<SDL_Vertex> vertices = strip(c.alpha);
    const ClipGrid grid{0, 0, c.scale, c.scale};
    // The area is asked for in target pixels, but the clip comes back in the renderer's units, as
    // SDL scales clip rectangles too. At 1.37, 30 / 1.37 is 21.9, no whole unit, so the clip has
    // to reach a little past the area.
    const ClipGrid::Clip clip = grid.Covering({30, 120, 170, 260});
    enum class Way { kNot, kThroughList, kBlended };
    // Paints the same striped ground on a new target, then adds the strip in the given way. kNot
    // leaves the ground bare, kThroughList is the code under test, and kBlended is the plain SDL
    // call it must match.
    auto draw = [&](Way way) {
      SdlPtr<SDL_Surface> target(SDL_CreateRGBSurfaceWithFormat(0, 200, 400, 32, c.format));
      SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
      for (int y = 0; y < 400; y += 3) {
        const SDL_Rect row{0, y, 200, 3};
        SDL_FillRect(target.get(), &row, SDL_MapRGBA(target->format, Uint8(y / 2), Uint8(255 - y / 2), 90, 255));
      }
      SDL_RenderSetScale(renderer.get(), c.scale, c.scale);
      if (way == Way::kThroughList) {
        DrawList list;
        list.Begin(c.scale, c.scale, 0, 0);
        list.Geometry(1, vertices, indices);
        if (c.clipped)
          list.Run(renderer.get(), clip);
        else
          list.Run(renderer.get());
      } else if (way == Way::kBlended) {
        const SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
        if (c.clipped) SDL_RenderSetClipRect(renderer.get(), &r);
        // Geometry without a texture takes its blending from the renderer's draw blend mode, so
        // this makes the reference blend even an opaque strip.
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer.get(), nullptr, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        SDL_RenderSetClipRect(renderer.get(), nullptr);
      }
      // SDL may hold draw calls in a queue; without the flush the surface could be read before the
      // strip is in it.
      SDL_RenderFlush(renderer.get());
      const auto* p = static_cast<const Uint8*>(target->pixels);
      std::vector<Uint8> pixels(p, p + std::size_t(target->pitch) * std::size_t(target->h));
      if (c.format == SDL_PIXELFORMAT_RGB888)
        for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;  // no alpha there
      return pixels;
    };
    const std::vector<Uint8> ground = draw(Way::kNot), listed = draw(Way::kThroughList), blended = draw(Way::kBlended);
    std::size_t differing = 0, drawn = 0;
    for (std::size_t i = 0; i < listed.size(); ++i) {
      differing += listed[i] != blended[i];
      // Guards against an empty success: if neither way drew anything, the two would match
      // perfectly.
      drawn += listed[i] != ground[i];
    }
    EXPECT_EQ(differing, 0u) << c.what;
    EXPECT_GT(drawn, 5000u) << c.what << ": the line was not drawn";
  }
}

TEST(ExactSizesTest, ACopyIsMadeOnTheSecondAskAndExpiresUnused) {
  testing::UseDummyDrivers();
  // Declared ahead of the surface, renderer and textures, so it is destroyed after them.
  SdlLibrary library;
  SdlPtr<SDL_Surface> target(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32));
  SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
  // An opaque ramp in the lowest colour byte, from 0 to 31 * 8 = 248, which fits without spilling
  // into the next channel.
  const auto surface = PaintSurface(32, [](int x, int) { return 0xff000000u | Uint32(x * 8); });
  SdlPtr<SDL_Texture> source = MakeTexture(renderer.get(), surface.get());
  ASSERT_TRUE(source);
  ExactSizes sizes;
  const DrawnAs as{20, 12, {255, 255, 255, 255}};
  EXPECT_EQ(sizes.Get(renderer.get(), source.get(), as, 0), nullptr) << "a first ask draws scaled";
  SDL_Texture* copy = sizes.Get(renderer.get(), source.get(), as, 1);
  ASSERT_NE(copy, nullptr);
  int w = 0, h = 0;
  SDL_QueryTexture(copy, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(sizes.Get(renderer.get(), source.get(), as, 2), copy);
  EXPECT_EQ(sizes.Get(renderer.get(), source.get(), {20, 12, {255, 0, 0, 255}}, 2), nullptr) << "another tint";
  // Frames not drawn keep it, as long as they stand still.
  for (std::uint64_t f = 3; f < 3 + 2 * ExactSizes::kKeepFrames; ++f) sizes.StoodStill(f - 1, f);
  EXPECT_EQ(sizes.Expire(3 + ExactSizes::kKeepFrames), 0u);
  EXPECT_EQ(sizes.Count(), 1u);
  // Expire returns the bytes it gave up: 20 by 12 pixels of 4 bytes, 960.
  EXPECT_EQ(sizes.Expire(3 + 3 * ExactSizes::kKeepFrames), 20u * 12 * 4);
  EXPECT_EQ(sizes.Count(), 0u);

  // A slow fade: each tint is asked for over two frames. Only the latest copies are kept.
  std::uint64_t frame = 1000;
  // Ten tints, alpha 250 down to 205, on frames 1000 to 1019. Each gets its copy on its second
  // ask, so older copies have to make way for the count to stay within kMaxCopies.
  for (Uint8 alpha = 250; alpha > 200; alpha -= 5, frame += 2) {
    const DrawnAs fading{20, 12, {255, 255, 255, alpha}};
    sizes.Get(renderer.get(), source.get(), fading, frame);
    EXPECT_NE(sizes.Get(renderer.get(), source.get(), fading, frame + 1), nullptr) << int(alpha);
    EXPECT_LE(sizes.Count(), ExactSizes::kMaxCopies);
  }
  // Copies drawn this frame stay: a further one waits.
  const DrawnAs a{20, 12, {1, 2, 3, 255}}, b{20, 12, {4, 5, 6, 255}}, c{20, 12, {7, 8, 9, 255}};
  // First asks on frame 1020, which make no copies yet; the second asks follow on 1021. There c is
  // refused although it was asked for before, and a's unchanged pointer shows it was not pushed
  // out.
  for (const DrawnAs& each : {a, b, c}) sizes.Get(renderer.get(), source.get(), each, frame);
  SDL_Texture* first = sizes.Get(renderer.get(), source.get(), a, frame + 1);
  SDL_Texture* second = sizes.Get(renderer.get(), source.get(), b, frame + 1);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(sizes.Get(renderer.get(), source.get(), c, frame + 1), nullptr);
  EXPECT_EQ(sizes.Get(renderer.get(), source.get(), a, frame + 1), first);
}

TEST(SpriteCacheTest, AFailedTextureIsTriedAgainOnALaterFrame) {
  testing::UseDummyDrivers();
  SdlLibrary library;
  testing::TempAssets assets;
  SdlPtr<SDL_Surface> target(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32));
  SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
  Log log;
  log.SetCapture(true);
  SpriteCache cache(renderer.get(), assets.dir());
  cache.SetLog(&log);
  int failures = 2;
  // Stands in for MakeTexture and fails the first two calls, the way SDL would: an error set and
  // no texture. From the third call on it makes real ones.
  cache.SetTextureMaker([&](SDL_Renderer* r, SDL_Surface* s) {
    if (failures > 0) {
      --failures;
      SDL_SetError("out of memory");
      return SdlPtr<SDL_Texture>();
    }
    return MakeTexture(r, s);
  });
  // A placeholder is known by its width, kStep, and by the cache counting no textures. Get runs
  // before the lambda's body, so the count already reflects that call.
  auto isPlaceholder = [&](SDL_Texture* t) {
    int w = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, nullptr);
    return w == SpriteCache::kStep && cache.TextureCount() == 0;
  };
  EXPECT_TRUE(isPlaceholder(cache.Get("white", 40, 40)));
  // Closes the frame, so the next Get falls on a later one and may try again. The tries run:
  // failures 2 to 1, then 1 to 0, then a texture.
  cache.EndFrame();
  EXPECT_TRUE(isPlaceholder(cache.Get("white", 40, 40)));
  cache.EndFrame();
  SDL_Texture* drawn = cache.Get("white", 40, 40);
  EXPECT_FALSE(isPlaceholder(drawn));
  EXPECT_EQ(cache.TextureCount(), 1u);
  // A texture that could not be made is not the same as a sprite that does not exist: the name
  // must not be written off, or the third try would never come.
  EXPECT_FALSE(cache.IsMissing("white"));
  EXPECT_EQ(log.Count("sprite not drawn: white"), 1) << "warned once";
}

}  // namespace
}  // namespace hp
