/*
 * Renders one frame into a surface in memory through SDL's software renderer, then saves it as a
 * PNG; each failing step returns false with SDL's error text.
 */
#include "platform/screenshot.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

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
  // Declared first, so it is destroyed after the surface and renderer.
  SdlLibrary library;
  if (!library.ok()) return fail("SDL");
  const Vec2 size = engine.screenSize();
  // At least one pixel each way: a width of 0.4 rounds to 0 and becomes 1.
  const int w = std::max(1, int(std::lround(size.x))), h = std::max(1, int(std::lround(size.y)));
  SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return fail("surface");
  {
    SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) return fail("software renderer");
    SdlDraw draw(renderer.get(), engine.assetsDir());
    if (!font.empty()) draw.SetFontFile(font);
    draw.Draw(engine);
    // SDL may batch draw calls; flushing gets them into the surface's pixels before saving.
    SDL_RenderFlush(renderer.get());
  }
  if (IMG_SavePNG(surface.get(), png.string().c_str()) != 0) return fail("writing " + png.string());
  return true;
}

}  // namespace hp
