/*
 * Counts live guards so that SDL, SDL_ttf and SDL_image start with the first and shut down with
 * the last, and sends warnings to whichever log is at hand.
 */
#include "platform/sdl_library.h"

#include <SDL_image.h>

#include "platform/log.h"

namespace hp {
namespace {

int gLibraryUsers = 0;

}  // namespace

SdlLibrary::SdlLibrary(std::uint32_t subsystems) : subsystems_(subsystems) {
  if (gLibraryUsers == 0) {
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
      error_ = SDL_GetError();
      return;
    }
    IMG_Init(IMG_INIT_PNG);
  }
  ++gLibraryUsers;
  counted_ = true;
  if (subsystems_ != 0 && SDL_InitSubSystem(subsystems_) != 0) {
    error_ = SDL_GetError();
    // Cleared so the destructor does not release subsystems that never started.
    subsystems_ = 0;
    return;
  }
  ok_ = true;
}

SdlLibrary::~SdlLibrary() {
  if (subsystems_ != 0) SDL_QuitSubSystem(subsystems_);
  if (!counted_ || --gLibraryUsers > 0) return;
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
}

void SdlWarn(Log* log, const std::string& text) {
  if (log) {
    log->Warning(text);
  } else {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
  }
}

}  // namespace hp
