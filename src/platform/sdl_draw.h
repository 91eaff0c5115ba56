#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/draw_list.h"
#include "platform/exact_sizes.h"
#include "platform/frame_damage.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/sdl_library.h"
#include "platform/sprite_cache.h"
#include "platform/text_cache.h"
#include "platform/ui.h"

namespace hp {

class Engine;
class Log;

// Draws an engine frame onto an SDL renderer in the engine's screen pixels: the world through
// the main camera, then the canvases. Does not present.
//
// A frame is first written down as a list of drawing calls (DrawList), then drawn. On SDL's
// software renderer, whose target keeps the last frame, DrawIfChanged draws only where the
// calls differ from those of the frame it drew last (FrameDamage), under clips: every pixel
// comes out as a whole redraw would make it, at the cost of what changed on screen.
class SdlDraw final : public RenderBackend {
 public:
  SdlDraw(SDL_Renderer* renderer, std::filesystem::path assetsDir);
  ~SdlDraw() override;
  void Draw(Engine& engine) override;
  // Draws the frame unless nothing it is drawn from changed since the last call; true when it
  // drew. The engine notes every change to what is drawn (its revisions); a frame with none
  // noted, the same screen and no body moving shows the picture already on the target, and
  // so does one whose drawing calls are all those of the last. On the software renderer only
  // the damaged part of the target is drawn again.
  bool DrawIfChanged(Engine& engine);
  // The next DrawIfChanged draws whatever it finds, all of it: what was shown is gone or
  // stale (the window was exposed or resized, the renderer lost its targets).
  void Invalidate() { drawnValid_ = false; }
  // What the last DrawIfChanged that drew put down: output pixels drawn, and whether all.
  struct LastDraw {
    long long pixels = 0;
    bool whole = false;
  };
  const LastDraw& lastDraw() const { return lastDraw_; }
  // The font for every text; the default is DejaVu Sans Bold (or Regular) from the system.
  void SetFontFile(std::filesystem::path path) {
    texts_.SetFontFile(std::move(path));
    Invalidate();
  }
  const std::filesystem::path& fontFile() const { return texts_.fontFile(); }
  SpriteCache& sprites() { return sprites_; }
  // Frees every cached texture and font; the next frame makes what it needs again.
  void DropCaches();

  static constexpr Color kNoCameraBackground = Color::Rgb(0x202020);
  // Text textures not drawn, and fonts not used, for this many frames are dropped.
  static constexpr std::uint64_t kTextKeepFrames = TextCache::kKeepFrames;

  // Once expired textures add up to this many bytes, the freed memory goes back to the system.
  static constexpr std::size_t kReleaseAfterBytes = 4u << 20;

  // What the caches hold now.
  struct CacheSizes {
    std::size_t sprites, texts, fonts;
    std::size_t exactCopies;  // textures copied at the size and tint they are drawn at
  };
  CacheSizes cacheSizes() const {
    return {sprites_.TextureCount(), texts_.TextCount(), texts_.FontCount(),
            sprites_.ExactCopyCount() + texts_.ExactCopyCount() + discSizes_.Count()};
  }

 private:
  struct TextStyle {
    Color color;
    bool outline;
    TextAlign align;
  };
  // The screen covers every output pixel: no letterbox bars around it.
  bool FillsOutput(Vec2 screen) const;
  // Drops textures and fonts unused for a while, once a frame.
  void ExpireCaches(bool drawn);
  void EndStillFrames();
  void EndCacheFrames(bool drawn, std::uint64_t frames);
  static constexpr std::uint64_t kStillFramesAtOnce = 4;
  std::uint64_t stillFrames_ = 0;  // still frames not yet ended in the caches
  enum class Kind : std::uint8_t {
    kUnknown,  // not looked at yet
    kNone,
    kSprite,
    kLine,
    kText,
    kParticles,
    kCanvas,
    kUiRect,
    kUiImage,
    kUiLabel,
    kUiSlider,
  };
  // What a component draws, by its type; noted on the component at the first look.
  static Kind KindOf(Component& c);
  // The whole frame into list_, with where the renderer's units land into grid_ and the output
  // pixels the screen covers into screen_.
  void Plan(Engine& engine);
  // The ids of the calls: one per component and part; the clear and the screen's fill below.
  static constexpr std::uint64_t kClearId = 1, kScreenFillId = 2;
  static std::uint64_t IdOf(const Component& c, std::uint64_t part = 0) { return (c.serial_ + 1) * 4 + part; }
  struct Item {
    int layer;
    int order;
    Component* component;
    Kind kind;
  };
  // This frame's world drawables into items_, in drawing order, and its canvases.
  void Collect(Engine& engine);
  // The last item that is an opaque, upright picture over every output pixel; items_.size()
  // when there is none.
  std::size_t CoveringItem(Engine& engine);
  void DrawWorld(Engine& engine, std::size_t from);
  void DrawInterface(Engine& engine);
  // A picture w × h centred on (cx, cy); `grow` is how far an animation scales it, so the
  // texture is the one for its steady size, drawn scaled.
  void DrawSprite(std::uint64_t id, const std::string& sprite, Color color, float cx, float cy, float w, float h,
                  double angle, SDL_RendererFlip flip, float grow = 1);
  void FillRect(std::uint64_t id, Color color, float x, float y, float w, float h);
  void DrawLine(std::uint64_t id, const std::vector<Vec2>& points, float width, Color color);
  // Text of `pixels` drawing pixels, then scaled by `grow`, wrapped at `wrapWidth` (0: only at
  // line breaks); (x, y) is its left, centre or right end by the alignment, at mid-height.
  void DrawText(std::uint64_t id, const std::string& text, float pixels, float grow, const TextStyle& style,
                float wrapWidth, float x, float y, double angle);
  SDL_Texture* Disc();
  // The output pixels the renderer fills for a copy of width w: it scales, then truncates.
  int OutputWidth(float w) const { return int(w * outputScale_.x); }
  int OutputHeight(float h) const { return int(h * outputScale_.y); }

  SDL_Renderer* renderer_;
  SpriteCache sprites_;
  TextCache texts_;
  float density_ = 1;  // output pixels per drawing pixel
  Vec2 outputScale_{1, 1};  // the renderer's own, per axis
  // SDL's software renderer: it stretches, tints and blends on the CPU, so there pictures are
  // drawn from exact copies, opaque ones unblended, and a covered background not at all.
  // Other renderers do all that for free and keep the plain way.
  bool software_ = false;
  std::uint64_t frame_ = 0;  // frames ended, for the disc's exact sizes
  std::size_t expiredBytes_ = 0;  // since memory was last handed back
  Log* log_ = nullptr;
  SdlPtr<SDL_Texture> disc_;
  ExactSizes discSizes_;
  // The sorting layer last looked up by name, and its index.
  std::string lastLayerName_;
  int lastLayerIndex_ = 0;
  // This frame's, kept for their capacity.
  std::vector<Item> items_;
  std::vector<Canvas*> canvases_;
  std::vector<UiDrawnElement> layout_;
  // What the picture is made from, as far as the engine notes changes to it; equal keys
  // taken with no body moving are equal pictures.
  struct PictureKey {
    std::uint64_t engine;  // its serial: another engine may be made where one was
    std::uint64_t revision, treeRevision, pictureRevision;
    Vec2 screen, renderScale;
    bool still;  // no body moving
  };
  PictureKey KeyOf(Engine& engine) const;
  // Equal, and both still.
  static bool SameKey(const PictureKey& a, const PictureKey& b);
  PictureKey lookedAt_{};  // at the last draw
  bool drawnValid_ = false;
  // The frame's calls, and what of them differs from the last drawn.
  DrawList list_;
  FrameDamage damage_;
  FrameDamage::Plan plan_;
  ClipGrid grid_;
  PixelRect screen_;  // output pixels: the viewport
  // Where the last drawn frame landed: another grid or output is another picture.
  ClipGrid drawnGrid_;
  PixelRect drawnScreen_;
  int outputW_ = 0, outputH_ = 0, drawnOutputW_ = 0, drawnOutputH_ = 0;
  // Every frame drawn whole: the renderers but the software one keep no picture between frames.
  std::string drawnScene_;  // the scene of the last frame looked at
  int wholeFramesLeft_ = 0;
  static constexpr int kWholeFramesAfterLoad = 10;
  bool wholeFrames_ = true;
  LastDraw lastDraw_;
  // This frame's, kept for their capacity.
  std::vector<Vec2> linePoints_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<SDL_FRect> dots_;
};

}  // namespace hp
