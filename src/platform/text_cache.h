#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/color.h"
#include "platform/exact_sizes.h"
#include "platform/sdl_library.h"
#include "platform/ui.h"

namespace hp {

class Log;

// Text rendered to textures for one renderer, with the fonts it needs. A text not drawn, or a
// font not used, for kKeepFrames frames is freed. A font file that cannot be opened draws no
// text and warns once.
class TextCache {
 public:
  // Font sizes above this go in steps of kFontStep pixels, drawn scaled, so growing text
  // does not open a font and render a texture for every size it passes.
  static constexpr int kExactFontSizes = 24;
  static constexpr int kFontStep = 4;
  static constexpr int kMaxFontSize = 512;
  static constexpr std::uint64_t kKeepFrames = 120;

  struct Text {
    SdlPtr<SDL_Texture> texture;
    int width = 0, height = 0;  // texture pixels
    std::uint64_t lastUsed = 0;
    ExactSizes sizes;
  };
  struct Request {
    std::string text;
    int pixelSize;  // output pixels
    Color color;
    bool outline;
    TextAlign align;
    int wrapWidth;  // output pixels, 0 for no wrapping
  };

  // The default font is assets/fonts/DejaVuSans.ttf, else the system's DejaVu Sans.
  TextCache(SDL_Renderer* renderer, const std::filesystem::path& assetsDir);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  void SetLog(Log* log) { log_ = log; }
  // The font for every text; the default is DejaVu Sans Bold (or Regular) from the system.
  void SetFontFile(std::filesystem::path path);
  const std::filesystem::path& fontFile() const { return fontFile_; }

  // The font size a text drawn `pixels` high is rendered at.
  static int FontSizeFor(float pixels);
  // The text's texture, valid until the next EndFrame; none when it cannot be rendered.
  Text* Get(const Request& request);
  // The size to draw a text at, at most `pixels` output pixels high, so that it fits in a
  // box of boxWidth × boxHeight output pixels as Get renders it (wrapped at the box's
  // width, with the outline): `pixels` when it fits there, else the largest whole size that
  // fits, kMinFitPixels when none does. Remembered by text, size and box, and kept as long
  // as a text would be.
  static constexpr float kMinFitPixels = 6;
  float FittingPixels(const std::string& text, float pixels, bool outline, float boxWidth, float boxHeight);
  std::size_t FitCount() const { return fits_.size(); }
  // The text's texture, or a copy of it made for exactly how it is drawn (see ExactSizes).
  DrawnTexture Drawn(Text& text, const DrawnAs& as);
  // Frees what was not used in the last kKeepFrames frames; the bytes of pixels freed.
  // A frame not drawn (the picture stood still) counts as using what the last one used.
  // `frames` still frames at once end as they would one by one, though what they free is
  // freed only at the last.
  std::size_t EndFrame(bool drawn = true, std::uint64_t frames = 1);
  void Clear();
  std::size_t TextCount() const { return texts_.size(); }
  std::size_t ExactCopyCount() const;
  std::size_t FontCount() const { return fonts_.size(); }

 private:
  struct Font {
    SdlPtr<TTF_Font> font;
    std::uint64_t lastUsed = 0;
  };
  TTF_Font* OpenFont(int pixelSize, int outline);
  // Whether the text drawn `pixels` high fits the box; false when no font opens.
  bool Fits(const std::string& text, float pixels, bool outline, float boxWidth, float boxHeight);
  struct Fit {
    float pixels;
    std::uint64_t lastUsed;
  };

  SdlLibrary library_;  // fonts need SDL_ttf for as long as they live
  SDL_Renderer* renderer_;
  std::filesystem::path fontFile_;
  Log* log_ = nullptr;
  bool fontWarned_ = false;
  std::uint64_t frame_ = 0;
  std::map<std::pair<int, int>, Font> fonts_;
  std::map<std::string, Text> texts_;
  std::map<std::string, Fit> fits_;
};

}  // namespace hp
