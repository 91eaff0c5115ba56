#pragma once
// Small helpers shared by everything that makes SDL textures.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/color.h"
#include "platform/sdl_library.h"

namespace hp {

inline Uint8 Channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
inline SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// A blending, linearly scaled texture of the surface; none when the renderer refuses.
SdlPtr<SDL_Texture> MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface);

// Every pixel of the surface fully opaque (false for a surface without alpha it cannot read).
bool IsOpaque(SDL_Surface* surface);

// The pixel bytes a texture holds (0 for none).
std::size_t TextureBytes(SDL_Texture* texture);

// A square surface with every pixel given by f(x, y) as ARGB.
template <class F>
SdlPtr<SDL_Surface> PaintSurface(int side, F&& f) {
  SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!s) return s;
  SDL_LockSurface(s.get());
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < side; ++x) row[x] = f(x, y);
  }
  SDL_UnlockSurface(s.get());
  return s;
}

}  // namespace hp
