/*
 * Turns SVG sprites into SDL textures at the sizes they are drawn and keeps them while they are in
 * use. A request goes through Find, which loads the file's bytes once, rounds the wanted size up
 * to a size class and rasterises that class only if neither the texture map nor the optional
 * raster store has it. The Get taking a DrawnAs may then swap in a copy made for the exact size
 * and tint. Lookups stamp entries with the current frame number, so EndFrame has to run between
 * frames for unused ones to expire.
 */
#include "platform/sprite_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/cache_expiry.h"
#include "platform/raster_store.h"
#include "platform/sdl_pixels.h"
#include "platform/svg_size.h"

namespace hp {

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path assetsDir)
    : renderer_(renderer), dir_(std::move(assetsDir)) {}

// Failures are cached too: empty bytes mark a sprite as missing, so its file is read and warned
// about only once.
SpriteCache::Source& SpriteCache::Load(const std::string& name) {
  if (auto it = sources_.find(name); it != sources_.end()) return it->second;
  Source& src = sources_[name];
  const std::filesystem::path path = dir_ / "sprites" / (name + ".svg");
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  src.bytes = in ? bytes.str() : std::string();
  // The natural size fixes the aspect of every later rasterisation. Most files state it, and
  // reading it there spares rasterising the whole picture once more at start.
  if (const auto declared = DeclaredSvgSize(src.bytes)) {
    src.width = declared->width;
    src.height = declared->height;
  } else if (!src.bytes.empty()) {
    // SDL reads straight from this buffer without copying it, so the bytes must stay unchanged
    // until the RWops is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), int(src.bytes.size()));
    SdlPtr<SDL_Surface> natural(rw ? IMG_LoadSVG_RW(rw) : nullptr);
    if (rw) SDL_RWclose(rw);
    if (natural && natural->w > 0 && natural->h > 0) {
      src.width = natural->w;
      src.height = natural->h;
    } else {
      // Without a usable size no scale can be computed, so an undecodable picture is treated like
      // a missing file.
      src.bytes.clear();
    }
  }
  if (src.bytes.empty()) SdlWarn(log_, "sprite missing or unreadable: " + name + " (" + path.string() + ")");
  return src;
}

// An empty name is not missing: it asks for a plain rectangle.
bool SpriteCache::IsMissing(const std::string& name) { return !name.empty() && Load(name).bytes.empty(); }

Vec2 SpriteCache::NativeSize(const std::string& name) {
  if (name.empty() || IsMissing(name)) return {float(kStep), float(kStep)};
  const Source& src = Load(name);
  return {float(src.width), float(src.height)};
}

// Made on first use; if that fails the result is null and the next call tries again, as in
// Solid().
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

// Rounds up, so a texture is not stretched unless the request exceeds kMaxSide; nearby sizes share
// one raster. 50 pixels give 64; 200 lie between the 181 and 215 steps, so they take 215, rounded
// up to 224. The small 1e-4 keeps float error from pushing an exact fit into the next class.
// Infinite or NaN sizes get kMaxSide.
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
  return Find(name, width, height).texture;
}

DrawnTexture SpriteCache::Get(const std::string& name, float width, float height, const DrawnAs& as) {
  const Found found = Find(name, width, height);
  // A see-through tint makes even an opaque picture blend.
  const bool opaque = found.opaque && as.tint.a == 255;
  if (!found.texture || !found.sizes || as.w <= 0 || as.h <= 0) return {found.texture, false, opaque};
  const bool white = as.tint.r == 255 && as.tint.g == 255 && as.tint.b == 255 && as.tint.a == 255;
  int w = 0, h = 0;
  // An untinted texture already at the target size needs no copy.
  if (SDL_QueryTexture(found.texture, nullptr, nullptr, &w, &h) != 0 || (white && w == as.w && h == as.h))
    return {found.texture, false, opaque};
  if (SDL_Texture* exact = found.sizes->Get(renderer_, found.texture, as, frame_)) return {exact, true, opaque};
  return {found.texture, false, opaque};
}

SpriteCache::Found SpriteCache::Find(const std::string& name, float width, float height) {
  // Plain rectangles: a white texture takes the tint exactly.
  if (name.empty()) return {Solid(), &solidSizes_, true};
  Source& src = Load(name);
  if (src.bytes.empty()) return {Placeholder(), &placeholderSizes_, true};
  // The larger ratio wins so the raster covers both sides: a 100 × 50 picture drawn at 50 × 50 has
  // ratios 0.5 and 1, so its long side stays 100 and falls in class 112.
  const float scale = std::max({width / float(src.width), height / float(src.height), 0.0f});
  const int side = SizeClass(float(std::max(src.width, src.height)) * scale);
  Texture& entry = textures_[{name, side}];
  entry.lastUsed = frame_;
  if (!entry.texture) {
    SdlPtr<SDL_Surface> surface = store_ ? store_->Find(src.bytes, side) : nullptr;
    if (!surface) {
      SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), int(src.bytes.size()));
      // Fits the picture into side × side keeping its aspect, so its long side is `side`.
      surface.reset(rw ? IMG_LoadSizedSVG_RW(rw, side, side) : nullptr);
      if (rw) SDL_RWclose(rw);
      if (surface && store_) store_->Keep(src.bytes, side, surface.get());
    }
    if (surface) entry.texture = makeTexture_(renderer_, surface.get());
    entry.opaque = surface && IsOpaque(surface.get());
  }
  if (!entry.texture) {
    // Likely short of memory: this size is tried again on a later frame.
    if (!src.failWarned) SdlWarn(log_, "sprite not drawn: " + name + ": " + SDL_GetError());
    src.failWarned = true;
    failedTexture_ = true;
    // Drops the empty entry made above; the null sizes returned next keep Get from making exact
    // copies of the placeholder for it.
    textures_.erase({name, side});
    return {Placeholder(), nullptr, true};
  }
  return {entry.texture.get(), &entry.sizes, entry.opaque};
}

std::size_t SpriteCache::EndFrame(bool drawn, std::uint64_t frames) {
  // A drawn frame counts as one; otherwise several idle frames can pass at once. With frame_ at 10
  // and 5 idle frames, last is 14 and the next frame is 15.
  if (drawn) frames = 1;
  const std::uint64_t last = frame_ + frames - 1;  // the last of them
  if (!drawn) {
    StandStill(textures_, frame_, last);
    placeholderSizes_.StoodStill(frame_ - 1, last);
    solidSizes_.StoodStill(frame_ - 1, last);
  }
  frame_ += frames;
  const std::uint64_t keepSizesFrom = ExactSizes::KeepFrom(frame_);
  return placeholderSizes_.Expire(keepSizesFrom) + solidSizes_.Expire(keepSizesFrom) +
         ExpireUnused(textures_, frame_, kKeepFrames, [](const auto& e) { return TextureBytes(e.texture.get()); });
}

std::size_t SpriteCache::ExactCopyCount() const {
  std::size_t n = placeholderSizes_.Count() + solidSizes_.Count();
  for (const auto& [key, entry] : textures_) n += entry.sizes.Count();
  return n;
}

// Textures handed out earlier become invalid. The loaded SVG bytes stay, so later requests rebuild
// without reading the sprite files again.
void SpriteCache::Clear() {
  textures_.clear();
  placeholderSizes_ = {};
  solidSizes_ = {};
  placeholder_.reset();
  solid_.reset();
}

}  // namespace hp
