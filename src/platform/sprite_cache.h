#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/color.h"
#include "platform/exact_sizes.h"
#include "platform/math.h"
#include "platform/sdl_library.h"
#include "platform/sdl_pixels.h"

namespace hp {

class Log;
class RasterStore;

// Sprite textures for one renderer, rasterised from assets/sprites/<name>.svg once per size
// class: the long side rounded up to a 16-pixel step up to 128 pixels, and to steps of a
// quarter octave above, so a picture growing, shrinking or drawn on a window being resized
// reuses a few textures, drawn scaled down by at most a fifth. Textures not drawn for
// kKeepFrames frames are freed. A missing or unreadable file gives a placeholder square and one
// warning per name; a texture that cannot be made gives the placeholder for that frame only,
// and is tried again when next asked for.
class SpriteCache {
 public:
  static constexpr int kStep = 16;
  static constexpr int kFineUpTo = 128;  // sides in 16-pixel steps up to here
  static constexpr int kMaxSide = 2048;
  static constexpr std::uint64_t kKeepFrames = 120;
  static constexpr Color kPlaceholder = Color::Rgb(0xff00ff);

  SpriteCache(SDL_Renderer* renderer, std::filesystem::path assetsDir);
  void SetLog(Log* log) { log_ = log; }
  // Where rasterised pictures are looked up before rasterising them, and kept after (none:
  // always rasterised).
  void SetRasterStore(RasterStore* store) { store_ = store; }
  // A texture covering at least width × height pixels when drawn, valid until the next
  // EndFrame; never null unless the renderer cannot make textures at all.
  SDL_Texture* Get(const std::string& name, float width, float height);
  // The same, or a copy of it made for exactly how it is drawn (see ExactSizes).
  DrawnTexture Get(const std::string& name, float width, float height, const DrawnAs& as);
  // Frees the textures not asked for in the last kKeepFrames frames; the bytes of pixels freed.
  // A frame not drawn (the picture stood still) counts as using what the last one used.
  // `frames` still frames at once end as they would one by one, though what they free is
  // freed only at the last.
  std::size_t EndFrame(bool drawn = true, std::uint64_t frames = 1);
  // Every pixel of the texture Get gives for this size opaque.
  bool Opaque(const std::string& name, float width, float height) { return Find(name, width, height).opaque; }
  // The picture's own size from its file (the placeholder's when missing).
  Vec2 NativeSize(const std::string& name);
  bool IsMissing(const std::string& name);
  // Rasterised pictures held (the plain-rectangle and placeholder textures not counted).
  std::size_t TextureCount() const { return textures_.size(); }
  // Copies made for how pictures are drawn (see ExactSizes).
  std::size_t ExactCopyCount() const;
  // True once after a texture could not be made: what was drawn holds a placeholder that a
  // later frame should replace, even if nothing else changes.
  bool TakeFailedTexture() { return std::exchange(failedTexture_, false); }
  // Frees every texture; pictures already read stay known.
  void Clear();
  // The texture side for a picture whose long side is drawn `pixels` long.
  static int SizeClass(float pixels);
  // Makes the textures of rasterised pictures (MakeTexture unless replaced, as a test does to
  // see a failure).
  using TextureMaker = std::function<SdlPtr<SDL_Texture>(SDL_Renderer*, SDL_Surface*)>;
  void SetTextureMaker(TextureMaker maker) { makeTexture_ = std::move(maker); }

 private:
  struct Source {
    std::string bytes;  // the SVG file; empty when missing
    int width = 0, height = 0;
    bool failWarned = false;
  };
  struct Texture {
    SdlPtr<SDL_Texture> texture;
    std::uint64_t lastUsed = 0;
    ExactSizes sizes;
    bool opaque = false;
  };
  struct Found {
    SDL_Texture* texture;
    ExactSizes* sizes;  // the copies kept with it; none for a stand-in
    bool opaque;
  };
  Source& Load(const std::string& name);
  SDL_Texture* Placeholder();
  SDL_Texture* Solid();
  Found Find(const std::string& name, float width, float height);

  SDL_Renderer* renderer_;
  std::filesystem::path dir_;
  Log* log_ = nullptr;
  RasterStore* store_ = nullptr;
  std::uint64_t frame_ = 0;
  std::map<std::string, Source, std::less<>> sources_;
  std::map<std::pair<std::string, int>, Texture> textures_;
  SdlPtr<SDL_Texture> placeholder_;
  SdlPtr<SDL_Texture> solid_;
  ExactSizes placeholderSizes_, solidSizes_;
  TextureMaker makeTexture_ = MakeTexture;
  bool failedTexture_ = false;
};

}  // namespace hp
