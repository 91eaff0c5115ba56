#include "platform/sprite_pixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/sdl_library.h"

namespace hp {

std::optional<SpritePixels> SpritePixels::Load(const std::filesystem::path& assetsDir, const std::string& name) {
  std::ifstream in(assetsDir / "sprites" / (name + ".svg"), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string svg = bytes.str();
  // The SVG reader keeps what it parsed of a file without a picture in it; such files are
  // turned away before it sees them.
  if (!in || svg.find("<svg") == std::string::npos) return std::nullopt;
  // Held while loading, so that SDL's own error text is released when no one else uses it.
  SdlLibrary library;
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
  if (!rw) return std::nullopt;
  SDL_Surface* loaded = IMG_LoadSVG_RW(rw);
  SDL_RWclose(rw);
  if (!loaded) return std::nullopt;
  // One known layout whatever the loader produced.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return std::nullopt;
  SpritePixels p;
  p.width_ = rgba->w;
  p.height_ = rgba->h;
  p.rgba_.resize(std::size_t(p.width_) * std::size_t(p.height_));
  SDL_LockSurface(rgba);
  for (int y = 0; y < p.height_; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
    std::copy(row, row + p.width_, p.rgba_.begin() + std::ptrdiff_t(y) * p.width_);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  if (p.rgba_.empty()) return std::nullopt;
  return p;
}

Color SpritePixels::At(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint32_t c = rgba_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
  return {float((c >> 24) & 0xff) / 255.0f, float((c >> 16) & 0xff) / 255.0f, float((c >> 8) & 0xff) / 255.0f,
          float(c & 0xff) / 255.0f};
}

Color SpritePixels::SampleBilinear(float u, float v) const {
  // Pixel centres sit at half-pixel offsets; rows are stored top first.
  const float fx = std::clamp(u, 0.0f, 1.0f) * float(width_) - 0.5f;
  const float fy = (1.0f - std::clamp(v, 0.0f, 1.0f)) * float(height_) - 0.5f;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = fx - float(x0), ty = fy - float(y0);
  auto mix = [](Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  };
  const Color top = mix(At(x0, y0), At(x0 + 1, y0), tx);
  const Color bottom = mix(At(x0, y0 + 1), At(x0 + 1, y0 + 1), tx);
  return mix(top, bottom, ty);
}

}  // namespace hp
