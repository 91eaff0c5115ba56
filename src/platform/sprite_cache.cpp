#include "platform/sprite_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/sdl_pixels.h"

namespace hp {

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path assetsDir)
    : renderer_(renderer), dir_(std::move(assetsDir)) {}

SpriteCache::Source& SpriteCache::Load(const std::string& name) {
  if (auto it = sources_.find(name); it != sources_.end()) return it->second;
  Source& src = sources_[name];
  const std::filesystem::path path = dir_ / "sprites" / (name + ".svg");
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  src.bytes = in ? bytes.str() : std::string();
  if (!src.bytes.empty()) {
    // The natural size fixes the aspect of every later rasterisation.
    SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), int(src.bytes.size()));
    SdlPtr<SDL_Surface> natural(rw ? IMG_LoadSVG_RW(rw) : nullptr);
    if (rw) SDL_RWclose(rw);
    if (natural && natural->w > 0 && natural->h > 0) {
      src.width = natural->w;
      src.height = natural->h;
    } else {
      src.bytes.clear();
    }
  }
  if (src.bytes.empty()) SdlWarn(log_, "sprite missing or unreadable: " + name + " (" + path.string() + ")");
  return src;
}

bool SpriteCache::IsMissing(const std::string& name) { return !name.empty() && Load(name).bytes.empty(); }

Vec2 SpriteCache::NativeSize(const std::string& name) {
  if (name.empty() || IsMissing(name)) return {float(kStep), float(kStep)};
  const Source& src = Load(name);
  return {float(src.width), float(src.height)};
}

SDL_Texture* SpriteCache::Placeholder() {
  if (!placeholder_) {
    const Uint32 fill = 0xff000000u | (Uint32(Channel(kPlaceholder.r)) << 16) |
                        (Uint32(Channel(kPlaceholder.g)) << 8) | Channel(kPlaceholder.b);
    const auto s = PaintSurface(kStep, [&](int, int) { return fill; });
    if (s) placeholder_ = MakeTexture(renderer_, s.get());
  }
  return placeholder_.get();
}

SDL_Texture* SpriteCache::Get(const std::string& name, float width, float height) {
  if (name.empty()) {
    // Plain rectangles: a white texture takes the tint exactly.
    auto& solid = textures_[{std::string(), 0}];
    if (!solid) {
      const auto s = PaintSurface(4, [](int, int) { return 0xffffffffu; });
      if (s) solid = MakeTexture(renderer_, s.get());
    }
    return solid.get();
  }
  Source& src = Load(name);
  if (src.bytes.empty()) return Placeholder();
  const float scale = std::max({width / float(src.width), height / float(src.height), 0.0f});
  const int longSide = int(std::ceil(float(std::max(src.width, src.height)) * scale));
  const int side = std::clamp((longSide + kStep - 1) / kStep * kStep, kStep, kMaxSide);
  auto& texture = textures_[{name, side}];
  if (texture) return texture.get();
  SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), int(src.bytes.size()));
  // Fits the picture into side × side keeping its aspect, so its long side is `side`.
  SdlPtr<SDL_Surface> surface(rw ? IMG_LoadSizedSVG_RW(rw, side, side) : nullptr);
  if (rw) SDL_RWclose(rw);
  if (surface) texture = MakeTexture(renderer_, surface.get());
  if (!texture) {
    SdlWarn(log_, "sprite not drawn: " + name + ": " + SDL_GetError());
    src.bytes.clear();
    return Placeholder();
  }
  return texture.get();
}

}  // namespace hp
