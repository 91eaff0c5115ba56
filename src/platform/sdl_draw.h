#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/color.h"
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
class SdlDraw final : public RenderBackend {
 public:
  SdlDraw(SDL_Renderer* renderer, std::filesystem::path assetsDir);
  ~SdlDraw() override;
  void Draw(Engine& engine) override;
  // Draws the frame unless it asks for exactly the picture drawn by the last call; true when
  // it drew. Every drawing call and its arguments make a fingerprint of the picture.
  bool DrawIfChanged(Engine& engine);
  // The next DrawIfChanged draws whatever it finds: what was shown is gone or stale (the
  // window was exposed or resized, the renderer lost its targets).
  void Invalidate() { drawnValid_ = false; }
  // The font for every text; the default is DejaVu Sans Bold (or Regular) from the system.
  void SetFontFile(std::filesystem::path path) { texts_.SetFontFile(std::move(path)); }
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
  };
  CacheSizes cacheSizes() const { return {sprites_.TextureCount(), texts_.TextCount(), texts_.FontCount()}; }

 private:
  struct TextStyle {
    Color color;
    bool outline;
    TextAlign align;
  };
  // Drops textures and fonts unused for a while, once a frame.
  void ExpireCaches(bool drawn);
  enum class Kind : std::uint8_t { kNone, kSprite, kLine, kText, kParticles, kCanvas };
  // What a component draws in the world, by its type.
  Kind KindOf(Component& c);
  // The whole frame; with dry_ set it only feeds the fingerprint.
  void Paint(Engine& engine);
  template <class T>
  void Mix(const T& value);
  void Mix(const std::string& text);
  void Mix(Color c);
  void DrawWorld(Engine& engine, const std::vector<Component*>& all);
  void DrawInterface(Engine& engine, const std::vector<Component*>& all);
  // A picture w × h centred on (cx, cy); `grow` is how far an animation scales it, so the
  // texture is the one for its steady size, drawn scaled.
  void DrawSprite(const std::string& sprite, Color color, float cx, float cy, float w, float h,
                  double angle, SDL_RendererFlip flip, float grow = 1);
  void FillRect(Color color, float x, float y, float w, float h);
  void DrawLine(const std::vector<Vec2>& points, float width, Color color);
  // Text of `pixels` drawing pixels, then scaled by `grow`, wrapped at `wrapWidth` (0: only at
  // line breaks); (x, y) is its left, centre or right end by the alignment, at mid-height.
  void DrawText(const std::string& text, float pixels, float grow, const TextStyle& style, float wrapWidth,
                float x, float y, double angle);
  SDL_Texture* Disc();

  SDL_Renderer* renderer_;
  SpriteCache sprites_;
  TextCache texts_;
  float density_ = 1;  // output pixels per drawing pixel
  std::size_t expiredBytes_ = 0;  // since memory was last handed back
  Log* log_ = nullptr;
  SdlPtr<SDL_Texture> disc_;
  std::unordered_map<const std::type_info*, Kind> kinds_;
  std::vector<Component*> components_;  // this frame's, kept for its capacity
  bool dry_ = false;
  std::uint64_t fingerprint_ = 0;
  std::uint64_t drawnFingerprint_ = 0;
  bool drawnValid_ = false;
};

}  // namespace hp
