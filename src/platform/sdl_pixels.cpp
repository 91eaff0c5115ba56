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

std::size_t TextureBytes(SDL_Texture* texture) {
  int w = 0, h = 0;
  if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return 0;
  return std::size_t(w) * std::size_t(h) * 4;
}

}  // namespace hp
