#pragma once
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "platform/sdl_library.h"

namespace hp {

// Rasterised sprite pictures kept as files in a folder from one run to the next, so that a
// start can put up its first picture without rasterising again what the last start drew
// first (the browser keeps the folder in its storage). A file is named for the SVG bytes and
// the side it was rasterised at, so a changed picture is simply not found; it holds the
// surface's format, size and rows as they were. Unreadable files count as not kept.
class RasterStore {
 public:
  explicit RasterStore(std::filesystem::path dir);

  // The surface kept for this picture at this side; none when it is not kept.
  SdlPtr<SDL_Surface> Find(std::string_view svg, int side);
  // Keeps a copy of the surface rasterised for this picture at this side; false when it
  // could not be written (the folder then simply holds less).
  bool Keep(std::string_view svg, int side, SDL_Surface* surface);
  // Deletes every file of the folder not found or kept since the store was made: the folder
  // holds what one start drew first, not all the pictures of every size ever drawn.
  void ForgetTheRest();

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path File(std::string_view svg, int side) const;

  std::filesystem::path dir_;
  std::set<std::string> used_;  // file names found or kept
};

}  // namespace hp
