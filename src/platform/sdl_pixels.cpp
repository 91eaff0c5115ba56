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

}  // namespace hp
