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

SDL_Texture* SpriteCache::Solid() {
  if (!solid_) {
    const auto s = PaintSurface(4, [](int, int) { return 0xffffffffu; });
    if (s) solid_ = MakeTexture(renderer_, s.get());
  }
  return solid_.get();
}

int SpriteCache::SizeClass(float pixels) {
  const float wanted = std::isfinite(pixels) ? std::clamp(pixels, 1.0f, float(kMaxSide)) : float(kMaxSide);
  int side = kFineUpTo;
  if (wanted <= float(kFineUpTo)) {
    side = int(std::ceil(wanted / kStep - 1e-4f)) * kStep;
  } else {
    // Quarter octaves above: 152, 181, 215, 256, … each rounded up to a 16-pixel step.
    const float quarters = std::ceil(4 * std::log2(wanted / float(kFineUpTo)) - 1e-4f);
    const float exact = float(kFineUpTo) * std::exp2(quarters / 4);
    side = int(std::ceil(exact / kStep - 1e-4f)) * kStep;
  }
  return std::clamp(side, kStep, kMaxSide);
}

SDL_Texture* SpriteCache::Get(const std::string& name, float width, float height) {
  // Plain rectangles: a white texture takes the tint exactly.
  if (name.empty()) return Solid();
  Source& src = Load(name);
  if (src.bytes.empty()) return Placeholder();
  const float scale = std::max({width / float(src.width), height / float(src.height), 0.0f});
  const int side = SizeClass(float(std::max(src.width, src.height)) * scale);
  Texture& entry = textures_[{name, side}];
  entry.lastUsed = frame_;
  if (entry.texture) return entry.texture.get();
  SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), int(src.bytes.size()));
  // Fits the picture into side × side keeping its aspect, so its long side is `side`.
  SdlPtr<SDL_Surface> surface(rw ? IMG_LoadSizedSVG_RW(rw, side, side) : nullptr);
  if (rw) SDL_RWclose(rw);
  if (surface) entry.texture = MakeTexture(renderer_, surface.get());
  if (!entry.texture) {
    SdlWarn(log_, "sprite not drawn: " + name + ": " + SDL_GetError());
    textures_.erase({name, side});
    src.bytes.clear();
    return Placeholder();
  }
  return entry.texture.get();
}

std::size_t SpriteCache::EndFrame(bool drawn) {
  if (!drawn)
    for (auto& [key, entry] : textures_)
      if (entry.lastUsed + 1 == frame_) entry.lastUsed = frame_;
  ++frame_;
  std::size_t freed = 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.lastUsed + kKeepFrames >= frame_) {
      ++it;
      continue;
    }
    freed += TextureBytes(it->second.texture.get());
    it = textures_.erase(it);
  }
  return freed;
}

void SpriteCache::Clear() {
  textures_.clear();
  placeholder_.reset();
  solid_.reset();
}

}  // namespace hp
