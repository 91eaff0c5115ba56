/*
 * Keeps drawn pictures on disk, one file for each pair of source text and side. Keep writes a
 * four-byte mark, three 32-bit numbers and the pixel rows; Find reads that layout back and gives
 * null for what doesn't fit it. Both note the file's name in used_ on success, and ForgetTheRest
 * deletes what isn't noted, so it must come after the lookups and writes of a run.
 */
#include "platform/raster_store.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

namespace hp {
namespace {

constexpr char kMagic[4] = {'h', 'p', 'r', '1'};
constexpr int kMaxSide = 8192;

// FNV-1a, 64 bits: the file name only has to tell pictures apart.
std::uint64_t Hash(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

}  // namespace

RasterStore::RasterStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

std::filesystem::path RasterStore::File(std::string_view svg, int side) const {
  char name[48];
  std::snprintf(name, sizeof name, "%016llx-%d.px", static_cast<unsigned long long>(Hash(svg)), side);
  return dir_ / name;
}

SdlPtr<SDL_Surface> RasterStore::Find(std::string_view svg, int side) {
  const std::filesystem::path file = File(svg, side);
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  char magic[4];
  std::array<std::uint32_t, 3> head{};  // format, width, height
  in.read(magic, sizeof magic);
  in.read(reinterpret_cast<char*>(head.data()), sizeof head);
  if (!in || std::memcmp(magic, kMagic, sizeof magic) != 0) return nullptr;
  const int w = int(head[1]), h = int(head[2]);
  // Checked before the surface is made, so a damaged header can't ask for a huge one. The rows are
  // read as w * 4 bytes, which needs 32-bit pixels.
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || SDL_BITSPERPIXEL(head[0]) != 32) return nullptr;
  SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, head[0]));
  if (!s) return nullptr;
  SDL_LockSurface(s.get());
  // Goes row by row because the pitch may be wider than w * 4; the file holds no padding.
  for (int y = 0; y < h && in; ++y) in.read(static_cast<char*>(s->pixels) + std::ptrdiff_t(y) * s->pitch, w * 4);
  SDL_UnlockSurface(s.get());
  // A short file is a write cut off: it is not the picture.
  if (!in || in.peek() != std::char_traits<char>::eof()) return nullptr;
  used_.insert(file.filename().string());
  return s;
}

bool RasterStore::Keep(std::string_view svg, int side, SDL_Surface* surface) {
  if (!surface || surface->format->BytesPerPixel != 4) return false;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const std::filesystem::path file = File(svg, side);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::array<std::uint32_t, 3> head{surface->format->format, std::uint32_t(surface->w),
                                            std::uint32_t(surface->h)};
    out.write(kMagic, sizeof kMagic);
    out.write(reinterpret_cast<const char*>(head.data()), sizeof head);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y)
      out.write(static_cast<const char*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch, surface->w * 4);
    SDL_UnlockSurface(surface);
    // Flushing brings out write errors still hidden by the buffer, such as a full disk.
    if (out.flush()) {
      used_.insert(file.filename().string());
      return true;
    }
  }
  // The stream was closed with the block above, before its partial file is removed.
  std::filesystem::remove(file, ec);
  return false;
}

void RasterStore::ForgetTheRest() {
  // Collected first, so the folder doesn't change while it is being walked.
  std::vector<std::filesystem::path> unused;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir_, ec), end;
  for (; !ec && it != end; it.increment(ec))
    if (!used_.count(it->path().filename().string())) unused.push_back(it->path());
  for (const auto& file : unused) std::filesystem::remove(file, ec);
}

}  // namespace hp
