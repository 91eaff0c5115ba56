/*
 * Checks that rasterised sprites kept in a folder come back pixel for pixel, found by their SVG
 * bytes and side together. The tests rasterise SVG files from the source assets, keep them through
 * one RasterStore and look them up through another on the same folder. Files damaged in between
 * must count as not found. The last test puts a store behind a SpriteCache and reads drawn pixels
 * to tell which picture was used.
 */
#include "platform/raster_store.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/sprite_cache.h"
#include "platform/video_fixture.h"

namespace hp {
namespace {

// Binary mode keeps the bytes exactly as on disk; they are what a raster is looked up by, so a
// converted line end would make it another picture.
std::string SpriteFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(HEXPOP_SOURCE_ASSETS) / "sprites" / (name + ".svg"), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The stream only points into svg, so the string must outlive the load. IMG_LoadSizedSVG_RW leaves
// the stream open, hence the close by hand. The side bounds both directions: 256 × 96 at side 112
// gives 112 × 42.
SdlPtr<SDL_Surface> Rasterise(const std::string& svg, int side) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
  SdlPtr<SDL_Surface> s(IMG_LoadSizedSVG_RW(rw, side, side));
  SDL_RWclose(rw);
  return s;
}

// Compares w × 4 bytes a row, since pitches may differ and padding at a row's end means nothing.
// The 4 holds for 32-bit pixels only.
bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (a->format->format != b->format->format || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<const Uint8*>(b->pixels) + y * b->pitch, std::size_t(a->w) * 4) != 0)
      return false;
  return true;
}

// Throws if the folder does not exist, so call it once something has been kept.
std::size_t FilesIn(const std::filesystem::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(RasterStore, GivesBackWhatItKeptForThatPictureAndSideOnly) {
  SdlLibrary library;
  testing::TempAssets temp;
  const std::filesystem::path dir = temp.File("rasters");
  const std::string button = SpriteFile("button"), gem = SpriteFile("gem");
  const SdlPtr<SDL_Surface> raster = Rasterise(button, 112);
  ASSERT_TRUE(raster);
  {
    // This scope ends the first store, so nothing in its members can help the second one find a
    // picture.
    RasterStore store(dir);
    EXPECT_FALSE(store.Find(button, 112)) << "nothing kept yet";
    ASSERT_TRUE(store.Keep(button, 112, raster.get()));
    ASSERT_TRUE(store.Keep(gem, 48, Rasterise(gem, 48).get()));
  }
  RasterStore next(dir);  // the next start
  const SdlPtr<SDL_Surface> found = next.Find(button, 112);
  ASSERT_TRUE(found);
  EXPECT_TRUE(SamePixels(found.get(), raster.get()));
  EXPECT_FALSE(next.Find(button, 128)) << "another size";
  // A space after the SVG text changes nothing visible, but the bytes differ and that is enough
  // for a miss.
  EXPECT_FALSE(next.Find(button + " ", 112)) << "a changed picture";

  // The one not asked for this time goes; what was found or kept stays.
  ASSERT_TRUE(next.Keep(button, 96, Rasterise(button, 96).get()));
  // Three files are there by now: button at 112 and 96, and gem at 48. Only gem was neither found
  // nor kept through next; the two lookups that missed added no file.
  next.ForgetTheRest();
  EXPECT_EQ(FilesIn(dir), 2u);
  EXPECT_FALSE(RasterStore(dir).Find(gem, 48));
  EXPECT_TRUE(RasterStore(dir).Find(button, 96));
}

TEST(RasterStore, AFileCutShortOrOfAnotherKindIsNotAPicture) {
  SdlLibrary library;
  testing::TempAssets temp;
  const std::filesystem::path dir = temp.File("rasters");
  const std::string button = SpriteFile("button");
  RasterStore store(dir);
  ASSERT_TRUE(store.Keep(button, 112, Rasterise(button, 112).get()));
  // One picture has been kept, so the first directory entry is its file.
  const std::filesystem::path file = std::filesystem::directory_iterator(dir)->path();
  const auto size = std::filesystem::file_size(file);
  std::filesystem::resize_file(file, size - 1);
  EXPECT_FALSE(store.Find(button, 112));
  // Growing the file fills it with zero bytes, so the original last byte is not restored here.
  std::filesystem::resize_file(file, size + 1);
  EXPECT_FALSE(store.Find(button, 112));
  // The stream is a temporary that closes at the end of the statement, so the text is written
  // before Find reads it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a picture at all, and long enough";
  EXPECT_FALSE(store.Find(button, 112));
}

// A sprite cache given a store looks there before rasterising and keeps what it rasterised.
TEST(RasterStore, TheSpriteCacheTakesItsPicturesFromTheStore) {
  testing::UseDummyDrivers();
  SdlLibrary library;
  testing::TempAssets temp;
  const std::filesystem::path dir = temp.File("rasters");
  SdlPtr<SDL_Surface> target(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32));
  SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
  {
    // Declared before the cache that points to it, so it is destroyed after it.
    RasterStore store(dir);
    SpriteCache cache(renderer.get(), HEXPOP_SOURCE_ASSETS);
    cache.SetRasterStore(&store);
    ASSERT_TRUE(cache.Get("button", 100, 37.5f));
    // With the store still set, this second size would leave a second file and the count below
    // would be 2.
    cache.SetRasterStore(nullptr);
    cache.Get("button", 200, 75);  // rasterised only
  }
  ASSERT_EQ(FilesIn(dir), 1u);
  const std::string button = SpriteFile("button");
  ASSERT_TRUE(RasterStore(dir).Find(button, 112));

  // What the store holds is what is drawn: here a red stand-in for the button.
  RasterStore store(dir);
  const SdlPtr<SDL_Surface> red = PaintSurface(112, [](int, int) { return 0xffff0000u; });
  // Same bytes and side as the raster kept above, so red takes its place. Red on the target then
  // shows that the cache did not rasterise the SVG again.
  ASSERT_TRUE(store.Keep(button, 112, red.get()));
  SpriteCache cache(renderer.get(), HEXPOP_SOURCE_ASSETS);
  cache.SetRasterStore(&store);
  SDL_Texture* texture = cache.Get("button", 100, 37.5f);
  ASSERT_TRUE(texture);
  SDL_RenderCopy(renderer.get(), texture, nullptr, nullptr);
  SDL_RenderPresent(renderer.get());
  // The texture was stretched over the whole 64 × 64 target; this is row 32, column 32. RGBA32
  // means the bytes lie in the order red, green, blue, alpha on every platform.
  const auto* pixel = static_cast<const Uint8*>(target->pixels) + 32 * target->pitch + 32 * 4;
  EXPECT_EQ(int(pixel[0]), 255);
  EXPECT_EQ(int(pixel[1]), 0);
  EXPECT_EQ(int(pixel[2]), 0);
}

}  // namespace
}  // namespace hp
