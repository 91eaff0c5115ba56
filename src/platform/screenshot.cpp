#include "platform/screenshot.h"

#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/engine.h"
#include "platform/sdl_draw.h"
#include "platform/sdl_library.h"

namespace hp {

bool SaveScreenshot(Engine& engine, const std::filesystem::path& png, std::string* error,
                    const std::filesystem::path& font) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
  };
  SdlLibrary library;
  if (!library.ok()) return fail("SDL");
  const Vec2 size = engine.screenSize();
  const int w = std::max(1, int(std::lround(size.x))), h = std::max(1, int(std::lround(size.y)));
  SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return fail("surface");
  {
    SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) return fail("software renderer");
    SdlDraw draw(renderer.get(), engine.assetsDir());
    if (!font.empty()) draw.SetFontFile(font);
    draw.Draw(engine);
    SDL_RenderFlush(renderer.get());
  }
  return WritePng(*surface, png, error);
}

bool WritePng(SDL_Surface& surface, const std::filesystem::path& png, std::string* error) {
  std::FILE* file = std::fopen(png.string().c_str(), "wb");
  if (!file) {
    if (error) *error = "writing " + png.string() + ": " + std::strerror(errno);
    return false;
  }
  // SDL's own file writer drops the error of the last, buffered write, which on a full disk
  // is all of them: the file's flush and close are checked here.
  std::string why;
  SDL_RWops* out = SDL_RWFromFP(file, SDL_FALSE);
  if (!out || IMG_SavePNG_RW(&surface, out, 1) != 0) why = SDL_GetError();
  if (why.empty() && (std::fflush(file) != 0 || std::ferror(file))) why = std::strerror(errno);
  if (std::fclose(file) != 0 && why.empty()) why = std::strerror(errno);
  if (why.empty()) return true;
  // What was written is no picture; a device named as the file is left alone.
  std::error_code ec;
  if (std::filesystem::is_regular_file(png, ec)) std::filesystem::remove(png, ec);
  if (error) *error = "writing " + png.string() + ": " + why;
  return false;
}

}  // namespace hp
