// Rasterises an SVG to a square PNG with SDL2_image's SVG loader, the one the game draws its
// sprites with, so the install icons look like the game. Built and run by
// scripts/build-web.sh on the build machine. Usage: render_icon IN.svg SIZE OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int size = argc == 4 ? std::atoi(argv[2]) : 0;
  if (size <= 0 || size > 4096) {
    std::fprintf(stderr, "usage: render_icon IN.svg SIZE OUT.png\n");
    return 2;
  }
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* drawn = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
  if (in) SDL_RWclose(in);
  if (!drawn || drawn->w != size || drawn->h != size) {
    std::fprintf(stderr, "render_icon: %s does not draw as a %d px square: %s\n", argv[1], size,
                 drawn ? "not square" : SDL_GetError());
    return 1;
  }
  const int saved = IMG_SavePNG(drawn, argv[3]);
  SDL_FreeSurface(drawn);
  if (saved != 0) {
    std::fprintf(stderr, "render_icon: cannot write %s: %s\n", argv[3], SDL_GetError());
    return 1;
  }
  return 0;
}
