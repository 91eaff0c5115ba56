#pragma once
#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/sdl_library.h"

namespace hp {

class Log;

// Sprite textures for one renderer, rasterised from assets/sprites/<name>.svg at the size they
// are drawn (rounded up to a 16-pixel step, so nearby sizes share a texture). A missing or
// unreadable file gives a placeholder square and one warning per name.
class SpriteCache {
 public:
  static constexpr int kStep = 16;
  static constexpr int kMaxSide = 2048;
  static constexpr Color kPlaceholder = Color::Rgb(0xff00ff);

  SpriteCache(SDL_Renderer* renderer, std::filesystem::path assetsDir);
  void SetLog(Log* log) { log_ = log; }
  // A texture covering at least width × height pixels when drawn; never null unless the
  // renderer cannot make textures at all.
  SDL_Texture* Get(const std::string& name, float width, float height);
  // The picture's own size from its file (the placeholder's when missing).
  Vec2 NativeSize(const std::string& name);
  bool IsMissing(const std::string& name);
  std::size_t TextureCount() const { return textures_.size(); }
  // Frees every texture; pictures already read stay known.
  void Clear() {
    textures_.clear();
    placeholder_.reset();
  }

 private:
  struct Source {
    std::string bytes;  // the SVG file; empty when missing
    int width = 0, height = 0;
  };
  Source& Load(const std::string& name);
  SDL_Texture* Placeholder();

  SDL_Renderer* renderer_;
  std::filesystem::path dir_;
  Log* log_ = nullptr;
  std::map<std::string, Source, std::less<>> sources_;
  std::map<std::pair<std::string, int>, SdlPtr<SDL_Texture>> textures_;
  SdlPtr<SDL_Texture> placeholder_;
};

}  // namespace hp
