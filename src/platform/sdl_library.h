#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>

namespace hp {

class Log;

// Keeps SDL, SDL_ttf and SDL_image initialised while any guard lives; each guard also holds
// the SDL subsystems it asks for. ok() is false when initialisation failed (see error()).
class SdlLibrary {
 public:
  explicit SdlLibrary(std::uint32_t subsystems = 0);
  ~SdlLibrary();
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  std::uint32_t subsystems_;
  bool ok_ = false;
  bool counted_ = false;
  std::string error_;
};

struct SdlDeleter {
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
  void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// A warning to the engine's log, or to SDL's when drawing runs without one.
void SdlWarn(Log* log, const std::string& text);

}  // namespace hp
