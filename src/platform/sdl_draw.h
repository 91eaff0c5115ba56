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
#include "platform/math.h"
#include "platform/render.h"
#include "platform/sdl_library.h"
#include "platform/sprite_cache.h"
#include "platform/ui.h"

namespace hp {

class Engine;
class Log;

// Draws an engine frame onto an SDL renderer in the engine's screen pixels: the world through
// the main camera, then the canvases. Does not present.
class SdlDraw final : public RenderBackend {
 public:
  // Font sizes above this go in steps of kFontStep pixels, drawn scaled, so growing text
  // does not open a font and render a texture for every size it passes.
  static constexpr int kExactFontSizes = 24;
  static constexpr int kFontStep = 4;

  SdlDraw(SDL_Renderer* renderer, std::filesystem::path assetsDir);
  ~SdlDraw() override;
  void Draw(Engine& engine) override;
  // The font for every text; the default is DejaVu Sans Bold (or Regular) from the system.
  void SetFontFile(std::filesystem::path path);
  const std::filesystem::path& fontFile() const { return fontFile_; }
  SpriteCache& sprites() { return sprites_; }
  // Frees every cached texture and font; the next frame makes what it needs again.
  void DropCaches();

  static constexpr Color kNoCameraBackground = Color::Rgb(0x202020);
  // Text textures not drawn, and fonts not used, for this many frames are dropped.
  static constexpr std::uint64_t kTextKeepFrames = 120;

  // Once expired textures add up to this many bytes, the freed memory goes back to the system.
  static constexpr std::size_t kReleaseAfterBytes = 4u << 20;

  // What the caches hold now.
  struct CacheSizes {
    std::size_t sprites, texts, fonts;
  };
  CacheSizes cacheSizes() const { return {sprites_.TextureCount(), texts_.size(), fonts_.size()}; }

 private:
  struct Text {
    SdlPtr<SDL_Texture> texture;
    int width = 0, height = 0;  // texture pixels
    std::uint64_t lastUsed = 0;
  };
  struct TextRequest {
    std::string text;
    int pixelSize;  // output pixels
    Color color;
    bool outline;
    TextAlign align;
    int wrapWidth;  // output pixels, 0 for no wrapping
  };
  struct TextStyle {
    Color color;
    bool outline;
    TextAlign align;
  };
  // Drops textures and fonts unused for kTextKeepFrames frames, once a frame.
  void ExpireCaches();
  void DrawWorld(Engine& engine);
  void DrawInterface(Engine& engine);
  struct Font {
    SdlPtr<TTF_Font> font;
    std::uint64_t lastUsed = 0;
  };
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
  Text* GetText(const TextRequest& request);
  TTF_Font* OpenFont(int pixelSize, int outline);
  SDL_Texture* Disc();

  SdlLibrary library_;  // fonts need SDL_ttf for as long as they live
  SDL_Renderer* renderer_;
  SpriteCache sprites_;
  std::filesystem::path fontFile_;
  float density_ = 1;  // output pixels per drawing pixel
  std::uint64_t frame_ = 0;
  std::size_t expiredBytes_ = 0;  // since memory was last handed back
  bool fontWarned_ = false;
  Log* log_ = nullptr;
  std::map<std::pair<int, int>, Font> fonts_;
  std::map<std::string, Text> texts_;
  SdlPtr<SDL_Texture> disc_;
};

}  // namespace hp
