/*
 * Renders texts to textures and keeps them, the fonts they need and the results of fitting text to
 * boxes, each stamped with the frame it was last used in. Get lays out and draws a text on a miss,
 * and Drawn then chooses between that texture and a copy made for the exact size and tint.
 * FittingPixels searches for a size with Fits, which must measure with the same layout helpers and
 * height formula as Get, or fitted text would overflow its box. EndFrame advances the frame count
 * and drops what has gone unused too long.
 */
#include "platform/text_cache.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "platform/cache_expiry.h"
#include "platform/sdl_pixels.h"

namespace hp {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  // getline gives no line after a final newline, so it is added here: "a\n" becomes "a" and an
  // empty line. An empty text has no lines at all.
  if (!text.empty() && text.back() == '\n') lines.emplace_back();
  return lines;
}

int TextWidth(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Greedy word wrap; a word wider than the limit keeps a line of its own.
std::vector<std::string> Wrap(TTF_Font* font, const std::string& line, int limit) {
  // A line that fits keeps its spacing as written; one that is wrapped has its runs of spaces
  // reduced to single ones. A limit of 0 or less means no wrapping.
  if (limit <= 0 || TextWidth(font, line) <= limit) return {line};
  std::vector<std::string> out;
  std::string current;
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    const std::string tried = current.empty() ? word : current + " " + word;
    // The check for an empty current keeps a first word wider than the limit from leaving an empty
    // line before it.
    if (!current.empty() && TextWidth(font, tried) > limit) {
      out.push_back(current);
      current = word;
    } else {
      current = tried;
    }
  }
  // A too wide line of nothing but spaces yields no words; it still gives one empty line, so the
  // lines below keep their place.
  if (!current.empty() || out.empty()) out.push_back(current);
  return out;
}

// The lines a text is drawn in: its own, each wrapped at `wrap` pixels.
std::vector<std::string> LaidOutLines(TTF_Font* font, const std::string& text, int wrap) {
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(text))
    for (std::string& part : Wrap(font, line, wrap)) lines.push_back(std::move(part));
  return lines;
}

// The outline's width for a font size.
int OutlineFor(int pixelSize, bool outline) {
  // A fourteenth of the size, at least 1: size 28 gives 2, size 4 rounds to 0 and is raised to 1.
  return outline ? std::max(1, int(std::lround(pixelSize / 14.0))) : 0;
}

// The font shipped with the game, so text looks the same everywhere (a browser has no
// system fonts); the system's copy only covers a desktop run from an assets folder without it.
std::filesystem::path DefaultFont(const std::filesystem::path& assetsDir) {
  const std::filesystem::path shipped = assetsDir / "fonts" / "DejaVuSans.ttf";
  const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu";
  for (const std::filesystem::path& candidate :
       {shipped, system / "DejaVuSans-Bold.ttf", system / "DejaVuSans.ttf"}) {
    // With an error code, exists reports a failure as false instead of throwing. If no candidate
    // is found the shipped path is returned, and the warning in OpenFont names it.
    std::error_code ec;
    if (std::filesystem::exists(candidate, ec)) return candidate;
  }
  return shipped;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, const std::filesystem::path& assetsDir)
    : library_(0), renderer_(renderer), fontFile_(DefaultFont(assetsDir)) {}

TextCache::~TextCache() = default;

void TextCache::SetFontFile(std::filesystem::path path) {
  fontFile_ = std::move(path);
  // The cache keys do not name the font file, so entries made with the old one would otherwise
  // still be found.
  Clear();
  fontWarned_ = false;
}

std::size_t TextCache::ExactCopyCount() const {
  std::size_t n = 0;
  for (const auto& [key, text] : texts_) n += text.sizes.Count();
  return n;
}

void TextCache::Clear() {
  texts_.clear();
  fonts_.clear();
  fits_.clear();
}

int TextCache::FontSizeFor(float pixels) {
  // The small subtraction keeps float noise from costing a size: 24.0004 stays 24, while 24.01
  // becomes 25. Larger sizes then round up to a multiple of kFontStep, so a growing text passes
  // through fewer fonts.
  int size = int(std::ceil(pixels - 1e-3f));
  if (size > kExactFontSizes) size = (size + kFontStep - 1) / kFontStep * kFontStep;
  return std::clamp(size, 1, kMaxFontSize);
}

DrawnTexture TextCache::Drawn(Text& text, const DrawnAs& as) {
  const bool opaque = as.tint.a == 255;  // a text's colour is in its pixels; only its alpha tints
  // Drawn at its own size and full alpha, the texture already is the exact picture. It also stands
  // in when no copy could be had.
  if (as.w <= 0 || as.h <= 0 || (opaque && as.w == text.width && as.h == text.height)) return {text.texture.get(), false};
  if (SDL_Texture* exact = text.sizes.Get(renderer_, text.texture.get(), as, frame_)) return {exact, true};
  return {text.texture.get(), false};
}

std::size_t TextCache::EndFrame(bool drawn, std::uint64_t frames) {
  // Fonts only make textures: a picture standing still needs none.
  if (drawn) frames = 1;
  const std::uint64_t last = frame_ + frames - 1;  // the last of them
  if (!drawn) {
    StandStill(texts_, frame_, last);
    // Fits used in the last frame count as used through the still ones. With frame_ 10 and 5 still
    // frames, a stamp of 9 becomes 14 and frame_ becomes 15, so the next still call finds them one
    // behind again.
    for (auto& [key, fit] : fits_)
      if (fit.lastUsed + 1 == frame_) fit.lastUsed = last;
  }
  frame_ += frames;
  const std::size_t freed = ExpireUnused(texts_, frame_, kKeepFrames, [](const auto& t) {
    return std::size_t(t.width) * std::size_t(t.height) * 4;
  });
  for (auto it = fonts_.begin(); it != fonts_.end();)
    it = it->second.lastUsed + kKeepFrames < frame_ ? fonts_.erase(it) : std::next(it);
  for (auto it = fits_.begin(); it != fits_.end();)
    it = it->second.lastUsed + kKeepFrames < frame_ ? fits_.erase(it) : std::next(it);
  return freed;
}

bool TextCache::Fits(const std::string& text, float pixels, bool outline, float boxWidth, float boxHeight) {
  // Rendered as Get renders it for DrawText: at the font size for `pixels`, wrapped at the
  // box's width in that font's pixels, then scaled to `pixels`.
  const int size = FontSizeFor(pixels);
  // The box is measured in the font's pixels and the result scaled back: 45 pixels drawn from a
  // size 48 font give 0.9375, so a box 300 wide wraps at 320.
  const float scale = pixels / float(size);
  TTF_Font* font = OpenFont(size, 0);
  if (!font) return false;
  int width = 0;
  const std::vector<std::string> lines = LaidOutLines(font, text, int(boxWidth / scale));
  for (const std::string& line : lines) width = std::max(width, TextWidth(font, line));
  const int o = OutlineFor(size, outline);
  // Line skips between the lines, one full font height for the last, and the rim above and below:
  // 3 lines with skip 20, height 24 and rim 1 make 66.
  const int height = TTF_FontLineSkip(font) * (int(lines.size()) - 1) + TTF_FontHeight(font) + 2 * o;
  return float(width + 2 * o) * scale <= boxWidth && float(height) * scale <= boxHeight;
}

float TextCache::FittingPixels(const std::string& text, float pixels, bool outline, float boxWidth,
                               float boxHeight) {
  if (text.empty() || pixels <= kMinFitPixels || boxWidth <= 0 || boxHeight <= 0) return pixels;
  std::string key = text;
  key += '\x1f' + std::to_string(pixels) + ' ' + std::to_string(int(outline)) + ' ' + std::to_string(boxWidth) + ' ' +
         std::to_string(boxHeight);
  if (auto it = fits_.find(key); it != fits_.end()) {
    it->second.lastUsed = frame_;
    return it->second.pixels;
  }
  float fitted = pixels;
  if (!Fits(text, pixels, outline, boxWidth, boxHeight)) {
    // The largest whole size that fits; a wider size fits no better, wrapping aside.
    int lo = int(kMinFitPixels), hi = std::max(lo, int(std::ceil(pixels)) - 1);
    while (lo < hi) {
      // Rounded up so that the search ends: with lo 10 and hi 11, rounding down would try 10 for
      // ever. The starting lo is not tested, so a text that fits at no size gets the minimum.
      const int mid = (lo + hi + 1) / 2;
      if (Fits(text, float(mid), outline, boxWidth, boxHeight)) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    fitted = std::min(pixels, float(lo));
  }
  fits_[key] = {fitted, frame_};
  return fitted;
}

TTF_Font* TextCache::OpenFont(int pixelSize, int outline) {
  Font& entry = fonts_[{pixelSize, outline}];
  entry.lastUsed = frame_;
  if (!entry.font) {
    entry.font.reset(TTF_OpenFont(fontFile_.string().c_str(), pixelSize));
    if (!entry.font) {
      if (!fontWarned_) SdlWarn(log_, "font not loaded: " + fontFile_.string() + ": " + TTF_GetError());
      fontWarned_ = true;
      // Removes the entry made by the lookup above, so no entry without a font stays behind and
      // the next call tries the file again, without a second warning.
      fonts_.erase({pixelSize, outline});
      return nullptr;
    }
    // The outline is a setting of the font object itself, which is why it is part of the key and
    // the rim has a font of its own.
    if (outline > 0) TTF_SetFontOutline(entry.font.get(), outline);
  }
  return entry.font.get();
}

TextCache::Text* TextCache::Get(const Request& rq) {
  // Alpha is left out of the key: glyphs are rendered at 255 and fading is done by the tint, so a
  // fading text keeps one texture.
  const SDL_Color c = ToSdl(rq.color);
  std::string key = rq.text;
  key += '\x1f' + std::to_string(rq.pixelSize) + ' ' + std::to_string(c.r) + ' ' + std::to_string(c.g) + ' ' +
         std::to_string(c.b) + ' ' + std::to_string(int(rq.outline)) + ' ' + std::to_string(int(rq.align)) + ' ' +
         std::to_string(rq.wrapWidth);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  const int o = OutlineFor(rq.pixelSize, rq.outline);
  TTF_Font* font = OpenFont(rq.pixelSize, 0);
  TTF_Font* rim = o > 0 ? OpenFont(rq.pixelSize, o) : nullptr;
  if (!font || (o > 0 && !rim)) return nullptr;

  const std::vector<std::string> lines = LaidOutLines(font, rq.text, rq.wrapWidth);
  int width = 0;
  for (const std::string& line : lines) width = std::max(width, TextWidth(font, line));
  // Also catches a text without lines, for which the height below would come out too small.
  // Nothing is stored on a failure, so the next call tries again.
  if (width == 0) return nullptr;
  const int skip = TTF_FontLineSkip(font);
  const int height = skip * (int(lines.size()) - 1) + TTF_FontHeight(font) + 2 * o;
  width += 2 * o;
  SdlPtr<SDL_Surface> block(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!block) return nullptr;
  const SDL_Color dark{16, 16, 32, 255};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int w = TextWidth(font, lines[i]);
    if (w == 0) continue;
    // The rim's room on both sides is taken off first: in a block 104 wide with rim 2, a line of
    // 60 starts at 40 when right-aligned and at 20 when centred.
    const int x = rq.align == TextAlign::kLeft    ? 0
                  : rq.align == TextAlign::kRight ? width - w - 2 * o
                                                  : (width - w - 2 * o) / 2;
    const int y = int(i) * skip;
    if (rim) {
      SdlPtr<SDL_Surface> back(TTF_RenderUTF8_Blended(rim, lines[i].c_str(), dark));
      if (back) {
        SDL_SetSurfaceBlendMode(back.get(), SDL_BLENDMODE_BLEND);
        SDL_Rect at{x, y, 0, 0};
        SDL_BlitSurface(back.get(), nullptr, block.get(), &at);
      }
    }
    SdlPtr<SDL_Surface> front(TTF_RenderUTF8_Blended(font, lines[i].c_str(), {c.r, c.g, c.b, 255}));
    if (!front) continue;
    // Without a rim the glyphs go on a clear surface and must keep their own alpha.
    SDL_SetSurfaceBlendMode(front.get(), rim ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // Outlined glyphs are larger by the rim on each side, so the plain ones move in by o to sit in
    // their middle, and are drawn second to lie on top.
    SDL_Rect at{x + o, y + o, 0, 0};
    SDL_BlitSurface(front.get(), nullptr, block.get(), &at);
  }
  Text text;
  text.texture = MakeTexture(renderer_, block.get());
  if (!text.texture) return nullptr;
  text.width = width;
  text.height = height;
  text.lastUsed = frame_;
  return &(texts_[key] = std::move(text));
}

}  // namespace hp
