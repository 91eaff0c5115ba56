/*
 * Turns surfaces into textures that blend and scale smoothly, tells whether a surface is fully
 * opaque, and estimates texture memory at four bytes a pixel.
 */
#include "platform/sdl_pixels.h"

namespace hp {

SdlPtr<SDL_Texture> MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
  SdlPtr<SDL_Texture> t(SDL_CreateTextureFromSurface(renderer, surface));
  if (t) {
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
  }
  return t;
}

bool IsOpaque(SDL_Surface* surface) {
  if (!surface || surface->format->BytesPerPixel != 4) return false;
  const Uint32 alpha = surface->format->Amask;
  if (alpha == 0) return true;
  // Pixels may only be read under the lock. Rows lie pitch bytes apart, and the scan ends at the
  // first pixel whose alpha bits are not all set.
  if (SDL_LockSurface(surface) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < surface->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w && opaque; ++x) opaque = (row[x] & alpha) == alpha;
  }
  SDL_UnlockSurface(surface);
  return opaque;
}

std::size_t TextureBytes(SDL_Texture* texture) {
  int w = 0, h = 0;
  if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return 0;
  return std::size_t(w) * std::size_t(h) * 4;
}

}  // namespace hp
