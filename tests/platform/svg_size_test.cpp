/*
 * Checks the size DeclaredSvgSize reads from an SVG's text against the size SDL_image gives when
 * it rasterises the same bytes. One test walks the sprites folder and compares the two for each
 * .svg file, with LoaderSize as the reference. The other feeds in short snippets and pins down
 * which of them yield a size and which yield nullopt.
 */
#include "platform/svg_size.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sdl_library.h"

namespace hp {
namespace {

// The size the SVG loader gives a picture asked for at its own size.
std::optional<SvgSize> LoaderSize(const std::string& svg) {
  // The stream reads straight from the string's memory, so svg must outlive it. IMG_LoadSVG_RW
  // leaves the stream open, hence the close by hand below.
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
  SdlPtr<SDL_Surface> s(rw ? IMG_LoadSVG_RW(rw) : nullptr);
  if (rw) SDL_RWclose(rw);
  if (!s) return std::nullopt;
  return SvgSize{s->w, s->h};
}

TEST(SvgSize, EverySpriteStatesTheSizeTheLoaderGivesIt) {
  SdlLibrary library;
  int sprites = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(HEXPOP_SOURCE_ASSETS) / "sprites")) {
    if (entry.path().extension() != ".svg") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    SCOPED_TRACE(entry.path().filename().string());
    const auto declared = DeclaredSvgSize(bytes.str());
    // Stops at the first sprite without a declared size; the trace above names the file.
    ASSERT_TRUE(declared) << "a sprite sized only by rasterising it slows the start";
    EXPECT_EQ(declared, LoaderSize(bytes.str()));
    ++sprites;
  }
  // Without this, an empty folder would let the loop pass having compared nothing.
  EXPECT_GT(sprites, 10);
}

TEST(SvgSize, ReadsOnlyWholePixelSizesOnTheSvgElement) {
  const struct {
    const char* svg;
    std::optional<SvgSize> size;
  } cases[] = {
      {R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="128" height="64">)", SvgSize{128, 64}},
      {"<svg\n  height='30px'\n  width = \"20px\" viewBox=\"0 0 1 1\">", SvgSize{20, 30}},
      // A stroke's width is not the picture's.
      {R"(<svg stroke-width="4" width="9" height="7">)", SvgSize{9, 7}},
      {R"(<svg stroke-width="4" height="7">)", std::nullopt},
      // What only the loader can size: other units, fractions, the view box alone.
      {R"(<svg width="10mm" height="10mm">)", std::nullopt},
      {R"(<svg width="10.5" height="10">)", std::nullopt},
      {R"(<svg width="100%" height="100%" viewBox="0 0 10 10">)", std::nullopt},
      {R"(<svg viewBox="0 0 10 10">)", std::nullopt},
      {R"(<svg width="0" height="10">)", std::nullopt},
      {R"(<svg width="10" height="10"><svg width="20" height="20"></svg></svg>)", std::nullopt},
      {R"(<svgx width="10" height="10">)", std::nullopt},
      {R"(<svg width="10" height="10")", std::nullopt},
      {"", std::nullopt},
  };
  // The snippet itself is the failure message, since the cases have no names.
  for (const auto& c : cases) EXPECT_EQ(DeclaredSvgSize(c.svg), c.size) << c.svg;
}

}  // namespace
}  // namespace hp
