#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace hp {

class Engine;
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

// Draws an engine frame onto an SDL renderer in the engine's screen pixels: the world through
// the main camera, then the canvases. Does not present.
class SdlDraw final : public RenderBackend {
 public:
  // Font sizes above this go in steps of kFontStep pixels, drawn scaled, so growing text
  // does not open a font and render a texture for every size it passes.
  static constexpr int kExactFontSizes = 24;
  static constexpr int kFontStep = 4;

  SdlDraw(SDL_Renderer* renderer, std::filesystem::path assetsDir);
  ~SdlDraw() override;
  void Draw(Engine& engine) override;
  // The font for every text; the default is DejaVu Sans Bold (or Regular) from the system.
  void SetFontFile(std::filesystem::path path);
  const std::filesystem::path& fontFile() const { return fontFile_; }
  SpriteCache& sprites() { return sprites_; }

  static constexpr Color kNoCameraBackground = Color::Rgb(0x202020);
  // Text textures not drawn for this many frames are dropped.
  static constexpr std::uint64_t kTextKeepFrames = 120;

 private:
  struct Text {
    SdlPtr<SDL_Texture> texture;
    int width = 0, height = 0;  // texture pixels
    std::uint64_t lastUsed = 0;
  };
  struct TextRequest {
    std::string text;
    int pixelSize;  // output pixels
    Color color;
    bool outline;
    TextAlign align;
    int wrapWidth;  // output pixels, 0 for no wrapping
  };
  struct TextStyle {
    Color color;
    bool outline;
    TextAlign align;
  };
  void DrawWorld(Engine& engine);
  void DrawInterface(Engine& engine);
  void DrawSprite(const std::string& sprite, Color color, float cx, float cy, float w, float h,
                  double angle, SDL_RendererFlip flip);
  void FillRect(Color color, float x, float y, float w, float h);
  void DrawLine(const std::vector<Vec2>& points, float width, Color color);
  // Text of `pixels` drawing pixels, then scaled by `grow`, wrapped at `wrapWidth` (0: only at
  // line breaks); (x, y) is its left, centre or right end by the alignment, at mid-height.
  void DrawText(const std::string& text, float pixels, float grow, const TextStyle& style, float wrapWidth,
                float x, float y, double angle);
  Text* GetText(const TextRequest& request);
  TTF_Font* Font(int pixelSize, int outline);
  SDL_Texture* Disc();

  SdlLibrary library_;  // fonts need SDL_ttf for as long as they live
  SDL_Renderer* renderer_;
  SpriteCache sprites_;
  std::filesystem::path fontFile_;
  float density_ = 1;  // output pixels per drawing pixel
  std::uint64_t frame_ = 0;
  bool fontWarned_ = false;
  Log* log_ = nullptr;
  std::map<std::pair<int, int>, SdlPtr<TTF_Font>> fonts_;
  std::map<std::string, Text> texts_;
  SdlPtr<SDL_Texture> disc_;
};

// Mouse, touch and keys from SDL events, handed to the engine once a frame. The first
// finger down is the pointer; touch synthesised mouse events are ignored.
class SdlInput final : public InputSource {
 public:
  // Maps a touch point (0…1 of the window) to screen pixels.
  using TouchMapper = std::function<Vec2(float nx, float ny)>;

  SdlInput();
  void SetTouchMapper(TouchMapper mapper) { touchMapper_ = std::move(mapper); }
  void Feed(const SDL_Event& event);
  // One press or one release edge a frame: a release that came with its press is
  // reported the next frame, as a scripted tap is.
  InputState Poll(const InputState& previous) override;

 private:
  struct PointerEvent {
    enum Kind { kDown, kMove, kUp } kind;
    Vec2 at;
  };
  std::deque<PointerEvent> pointer_;
  std::set<std::string> keys_;
  bool back_ = false;
  bool held_ = false;
  Vec2 at_{};
  bool fingerActive_ = false;
  SDL_FingerID finger_ = 0;
  TouchMapper touchMapper_;
};

// The game's window: 540 × 960 logical pixels, resizable, letterboxed.
class SdlWindow {
 public:
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;

  // None, with the reason in *error, when no window or renderer can be made.
  static std::unique_ptr<SdlWindow> Open(const std::filesystem::path& assetsDir, std::string* error = nullptr);
  ~SdlWindow();

  // Feeds this frame's events to the input (and maps its touches to this window); false
  // once the window is asked to close.
  bool PumpEvents(SdlInput& input);
  // Called with true when the app goes to the background, false when it returns.
  void SetPauseHandler(std::function<void(bool)> handler) { onPause_ = std::move(handler); }
  // A render backend for the engine that draws into this window and presents; the window
  // must outlive it.
  std::unique_ptr<RenderBackend> Backend();
  SdlDraw& draw() { return *draw_; }
  SDL_Window* window() const { return window_.get(); }
  SDL_Renderer* renderer() const { return renderer_.get(); }
  // Touch point (0…1 of the window) to logical pixels.
  Vec2 TouchToLogical(float nx, float ny) const;

 private:
  SdlWindow() = default;
  std::unique_ptr<SdlLibrary> library_;
  SdlPtr<SDL_Window> window_;
  SdlPtr<SDL_Renderer> renderer_;
  std::unique_ptr<SdlDraw> draw_;
  std::function<void(bool)> onPause_;
  const SdlInput* mapped_ = nullptr;  // the input whose touch mapper points here
};

// Draws the engine's current scene at engine.screenSize() without a display and writes a PNG;
// texts in `font`, or the default font when it is empty.
bool SaveScreenshot(Engine& engine, const std::filesystem::path& png, std::string* error = nullptr,
                    const std::filesystem::path& font = {});

}  // namespace hp
