/*
 * Draws the engine's world and interface through an SDL renderer, opens the window, gathers its
 * input and can render one frame to a PNG. SdlWindow::PumpEvents queues pointer and key events in
 * SdlInput until Poll turns them into one frame's state. WindowBackend has SdlDraw paint
 * background, world and interface, in that order, then presents the result. Sprites and texts
 * become textures at output resolution on first use and are kept in caches for later frames.
 * SdlDraw, SdlWindow and SaveScreenshot each hold an SdlLibrary guard, so the libraries stay up
 * while any of them lives.
 */
#include "platform/sdl_video.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace hp {
namespace {

// Number of guards that got past the base initialisation. It is a plain int without a lock, so
// guards must be created and destroyed on one thread.
int gLibraryUsers = 0;

// Clamping comes first because a value outside 0…1 would wrap in the Uint8. Rounding is to the
// nearest step: 0.5 gives 127.5 and so 128.
Uint8 Channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

void Warn(Log* log, const std::string& text) {
  if (log) {
    log->Warning(text);
  } else {
    // The text goes through "%s" so that a percent sign in a file name is not read as a format.
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
  }
}

SdlPtr<SDL_Texture> MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
  SdlPtr<SDL_Texture> t(SDL_CreateTextureFromSurface(renderer, surface));
  if (t) {
    // Both modes are set here so that the result does not depend on the surface's own blend mode
    // or on SDL's scale quality hint.
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
  }
  return t;
}

// A square surface with every pixel given by f(x, y) as ARGB.
template <class F>
SdlPtr<SDL_Surface> PaintSurface(int side, F&& f) {
  SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!s) return s;
  SDL_LockSurface(s.get());
  // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond side × 4.
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < side; ++x) row[x] = f(x, y);
  }
  SDL_UnlockSurface(s.get());
  return s;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  // getline reports no line after a final newline, so it is added here: "a\n" gives "a" and an
  // empty line, and the block keeps the height of both. An empty text gives no lines at all.
  if (!text.empty() && text.back() == '\n') lines.emplace_back();
  return lines;
}

// Gives 0 for an empty text and for one that cannot be measured; callers take 0 as nothing to
// draw.
int TextWidth(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Greedy word wrap; a word wider than the limit keeps a line of its own.
std::vector<std::string> Wrap(TTF_Font* font, const std::string& line, int limit) {
  // A limit of 0 or less turns wrapping off. A line that fits is returned untouched, inner spaces
  // included, while a wrapped one is rebuilt with single spaces between its words.
  if (limit <= 0 || TextWidth(font, line) <= limit) return {line};
  std::vector<std::string> out;
  std::string current;
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    const std::string tried = current.empty() ? word : current + " " + word;
    // The test for an empty line lets an overlong word in; without it an empty line would be
    // pushed ahead of that word.
    if (!current.empty() && TextWidth(font, tried) > limit) {
      out.push_back(current);
      current = word;
    } else {
      current = tried;
    }
  }
  // A line of nothing but spaces yields no words, yet must still return one line to keep its
  // height.
  if (!current.empty() || out.empty()) out.push_back(current);
  return out;
}

// Returns the first of the two fonts that exists. When neither does, the bold path is returned
// anyway, so that Font has a file name to report when opening it fails.
std::filesystem::path DefaultFont() {
  const std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
  for (const char* name : {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"}) {
    std::error_code ec;
    if (std::filesystem::exists(dir / name, ec)) return dir / name;
  }
  return dir / "DejaVuSans-Bold.ttf";
}

bool OnScreen(float cx, float cy, float w, float h, Vec2 screen) {
  // Half the diagonal reaches every corner whatever the rotation, so the test needs no angle. A 30
  // × 40 sprite has r = 25 and is skipped once its centre is more than 25 pixels outside an edge.
  const float r = 0.5f * std::hypot(w, h);
  return cx + r >= 0 && cy + r >= 0 && cx - r <= screen.x && cy - r <= screen.y;
}

}  // namespace

// ---------------------------------------------------------------- SdlLibrary

SdlLibrary::SdlLibrary(std::uint32_t subsystems) : subsystems_(subsystems) {
  if (gLibraryUsers == 0) {
    // SDL_Init(0) starts no subsystem; those are started per guard below, so a guard that only
    // draws to memory needs no display.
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
    // With the mask at 0 the destructor skips SDL_QuitSubSystem. The guard stays counted, because
    // the base libraries are up and must still be released.
    subsystems_ = 0;
    return;
  }
  ok_ = true;
}

SdlLibrary::~SdlLibrary() {
  // SDL counts the users of each subsystem itself, so this undoes just this guard's own request
  // and leaves those of other guards running.
  if (subsystems_ != 0) SDL_QuitSubSystem(subsystems_);
  if (!counted_ || --gLibraryUsers > 0) return;
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
}

// ---------------------------------------------------------------- SpriteCache

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path assetsDir)
    : renderer_(renderer), dir_(std::move(assetsDir)) {}

// Reads a sprite's SVG once and keeps its bytes, so that Get can rasterise it again at other
// sizes. The entry is made before the file is read and stays even on failure: empty bytes mark the
// sprite as missing, and the warning is given on the first request instead of every frame.
SpriteCache::Source& SpriteCache::Load(const std::string& name) {
  if (auto it = sources_.find(name); it != sources_.end()) return it->second;
  Source& src = sources_[name];
  const std::filesystem::path path = dir_ / "sprites" / (name + ".svg");
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  src.bytes = in ? bytes.str() : std::string();
  if (!src.bytes.empty()) {
    // The natural size fixes the aspect of every later rasterisation.
    SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), int(src.bytes.size()));
    SdlPtr<SDL_Surface> natural(rw ? IMG_LoadSVG_RW(rw) : nullptr);
    // IMG_LoadSVG_RW leaves the stream open. The stream reads src.bytes in place, so the bytes
    // must not change before this close.
    if (rw) SDL_RWclose(rw);
    if (natural && natural->w > 0 && natural->h > 0) {
      src.width = natural->w;
      src.height = natural->h;
    } else {
      // A picture without a usable size is treated like a missing file; Get divides by width and
      // height and relies on both being above 0.
      src.bytes.clear();
    }
  }
  if (src.bytes.empty()) Warn(log_, "sprite missing or unreadable: " + name + " (" + path.string() + ")");
  return src;
}

// An empty name means a plain rectangle and is not missing. The first question about a name loads
// its file.
bool SpriteCache::IsMissing(const std::string& name) { return !name.empty() && Load(name).bytes.empty(); }

Vec2 SpriteCache::NativeSize(const std::string& name) {
  // The fallback size is that of the placeholder square.
  if (name.empty() || IsMissing(name)) return {float(kStep), float(kStep)};
  const Source& src = Load(name);
  return {float(src.width), float(src.height)};
}

// Made on first use and shared by all missing sprites. It may be null when the renderer refuses,
// and is then tried again on the next call.
SDL_Texture* SpriteCache::Placeholder() {
  if (!placeholder_) {
    const Uint32 fill = 0xff000000u | (Uint32(Channel(kPlaceholder.r)) << 16) |
                        (Uint32(Channel(kPlaceholder.g)) << 8) | Channel(kPlaceholder.b);
    const auto s = PaintSurface(kStep, [&](int, int) { return fill; });
    if (s) placeholder_ = MakeTexture(renderer_, s.get());
  }
  return placeholder_.get();
}

// Returns a texture for drawing at width × height output pixels, rasterising the sprite if that
// size step is not cached yet. The cache keeps ownership, and the result can be null.
SDL_Texture* SpriteCache::Get(const std::string& name, float width, float height) {
  if (name.empty()) {
    // Plain rectangles: a white texture takes the tint exactly.
    auto& solid = textures_[{std::string(), 0}];
    // Side 0 cannot clash with a rasterised sprite, whose side is at least kStep.
    if (!solid) {
      const auto s = PaintSurface(4, [](int, int) { return 0xffffffffu; });
      if (s) solid = MakeTexture(renderer_, s.get());
    }
    return solid.get();
  }
  Source& src = Load(name);
  if (src.bytes.empty()) return Placeholder();
  // The larger ratio wins, so that neither axis has to be stretched. A 100 × 50 sprite drawn at
  // 150 × 100 has ratios 1.5 and 2, which makes its long side 200.
  const float scale = std::max({width / float(src.width), height / float(src.height), 0.0f});
  const int longSide = int(std::ceil(float(std::max(src.width, src.height)) * scale));
  // Rounding up to a multiple of kStep lets a sprite that grows smoothly reuse one texture for
  // many sizes instead of adding one for each pixel. Above kMaxSide the renderer stretches the
  // texture.
  const int side = std::clamp((longSide + kStep - 1) / kStep * kStep, kStep, kMaxSide);
  auto& texture = textures_[{name, side}];
  if (texture) return texture.get();
  SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), int(src.bytes.size()));
  // Fits the picture into side × side keeping its aspect, so its long side is `side`.
  SdlPtr<SDL_Surface> surface(rw ? IMG_LoadSizedSVG_RW(rw, side, side) : nullptr);
  if (rw) SDL_RWclose(rw);
  if (surface) texture = MakeTexture(renderer_, surface.get());
  if (!texture) {
    Warn(log_, "sprite not drawn: " + name + ": " + SDL_GetError());
    // Marks the sprite as missing, so later calls go straight to the placeholder without another
    // attempt or warning.
    src.bytes.clear();
    return Placeholder();
  }
  return texture.get();
}

// ---------------------------------------------------------------- SdlDraw

SdlDraw::SdlDraw(SDL_Renderer* renderer, std::filesystem::path assetsDir)
    : library_(0), renderer_(renderer), sprites_(renderer, std::move(assetsDir)), fontFile_(DefaultFont()) {}

SdlDraw::~SdlDraw() = default;

// Neither cache has the font file in its key, so both are emptied; otherwise text already drawn
// would keep the old font. The warning is armed again for the new file.
void SdlDraw::SetFontFile(std::filesystem::path path) {
  fontFile_ = std::move(path);
  fonts_.clear();
  texts_.clear();
  fontWarned_ = false;
}

// Paints one frame without presenting it, which lets the window and the screenshot share it. The
// order matters: each step covers what was painted before.
void SdlDraw::Draw(Engine& engine) {
  log_ = &engine.log();
  sprites_.SetLog(log_);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  // The scale tells how many output pixels one logical pixel covers: 540 logical pixels on an
  // output 1080 wide give 2. Textures are made at this density to stay sharp, while positions
  // remain logical. The clamp bounds texture sizes.
  density_ = std::clamp(std::min(sx, sy), 0.25f, 4.0f);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  const Camera* camera = engine.mainCamera();
  Color back = camera ? camera->background : kNoCameraBackground;
  // The background must cover the black clear completely, whatever alpha the camera's colour has.
  back.a = 1;
  // Outside the screen (the letterbox bars) stays black.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const Vec2 screen = engine.screenSize();
  FillRect(back, 0, 0, screen.x, screen.y);

  DrawWorld(engine);
  DrawInterface(engine);

  // Texts idle for kTextKeepFrames draws are dropped. If that were 3, a text last used in frame 10
  // would go at the end of frame 13, when the counter reaches 14 and 10 + 3 is below it.
  ++frame_;
  for (auto it = texts_.begin(); it != texts_.end();)
    it = it->second.lastUsed + kTextKeepFrames < frame_ ? texts_.erase(it) : std::next(it);
}

void SdlDraw::DrawWorld(Engine& engine) {
  const Camera* camera = engine.mainCamera();
  // World positions cannot be mapped without a camera; the interface is still drawn.
  if (!camera) return;
  struct Item {
    int layer;
    int order;
    Component* component;
  };
  std::vector<Item> items;
  // Objects come in creation order, which breaks ties.
  for (Component* c : engine.FindObjectsOfType<Component>()) {
    if (!c->enabled()) continue;
    if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
      items.push_back({SortingLayerIndex(s->sortingLayer), s->sortingOrder, c});
    } else if (auto* l = dynamic_cast<LineRenderer*>(c)) {
      items.push_back({SortingLayerIndex(l->sortingLayer), l->sortingOrder, c});
    } else if (auto* t = dynamic_cast<TextMesh*>(c)) {
      items.push_back({SortingLayerIndex(t->sortingLayer), t->sortingOrder, c});
    } else if (auto* p = dynamic_cast<ParticleBurst*>(c)) {
      items.push_back({SortingLayerIndex(p->sortingLayer), p->sortingOrder, c});
    }
  }
  // The sort must be stable, as items with equal layer and order would otherwise swap places
  // between frames and flicker.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });

  const Vec2 screen = engine.screenSize();
  const float ppu = camera->pixelsPerUnit();
  for (const Item& item : items) {
    GameObject& g = item.component->gameObject();
    const Vec2 at = camera->WorldToScreenPoint(g.position());
    const Vec3 scale = g.lossyScale();
    // SDL turns clockwise on screen, the world anticlockwise.
    const double angle = -double(g.rotation().ZDegrees());
    if (auto* s = dynamic_cast<SpriteRenderer*>(item.component)) {
      // Sizes use the absolute scale because SDL needs positive extents; a negative scale is
      // turned into a flip below.
      const float w = s->size.x * std::abs(scale.x) * ppu, h = s->size.y * std::abs(scale.y) * ppu;
      if (w <= 0 || h <= 0 || !OnScreen(at.x, at.y, w, h, screen)) continue;
      const int flip = (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
      DrawSprite(s->sprite, s->color, at.x, at.y, w, h, angle, SDL_RendererFlip(flip));
    } else if (auto* l = dynamic_cast<LineRenderer*>(item.component)) {
      // Line positions are used as world points: the object's own position, rotation and scale do
      // not move them.
      std::vector<Vec2> points;
      for (const Vec3& p : l->positions) points.push_back(camera->WorldToScreenPoint(p));
      DrawLine(points, l->width * ppu, l->color);
    } else if (auto* t = dynamic_cast<TextMesh*>(item.component)) {
      DrawText(t->text, t->height * std::abs(scale.y) * ppu, 1, {t->color, t->outline, TextAlign::kCenter}, 0,
               at.x, at.y, angle);
    } else if (auto* p = dynamic_cast<ParticleBurst*>(item.component)) {
      if (p->particles().empty() || p->lifetime <= 0) continue;
      Color c = p->color;
      // The burst fades linearly with age: at 0.5 s of a 2 s lifetime, three quarters of the alpha
      // remain. The lifetime was checked above, so the division is valid.
      c.a *= std::clamp(1.0f - p->age() / p->lifetime, 0.0f, 1.0f);
      const float d = p->dotSize * std::abs(scale.x) * ppu;
      SDL_Texture* disc = Disc();
      if (!disc || d <= 0) continue;
      const SDL_Color sc = ToSdl(c);
      // The disc is shared by all bursts, so its tint is set anew for each one and then holds for
      // all its dots.
      SDL_SetTextureColorMod(disc, sc.r, sc.g, sc.b);
      SDL_SetTextureAlphaMod(disc, sc.a);
      const Vec3 origin = g.position();
      // Dots are offset from the object's position without its rotation or scale; the scale only
      // affects their diameter.
      for (const auto& dot : p->particles()) {
        const Vec2 q = camera->WorldToScreenPoint(origin + Vec3(dot.position));
        const SDL_FRect dst{q.x - d * 0.5f, q.y - d * 0.5f, d, d};
        SDL_RenderCopyF(renderer_, disc, nullptr, &dst);
      }
    }
  }
}

void SdlDraw::DrawInterface(Engine& engine) {
  const UiScreenMapping mapping = UiMapping(engine);
  // Objects without a UiRect are laid out on the whole canvas, as mapped to the screen.
  const UiRect::Rect whole{mapping.offsetX, mapping.offsetY, Canvas::kReferenceWidth * mapping.scale,
                           Canvas::kReferenceHeight * mapping.scale};
  for (GameObject* g : UiObjectsInDrawOrder(engine)) {
    const UiRect* rect = g->GetComponent<UiRect>();
    const UiRect::Rect r = rect ? rect->DrawnRect() : whole;
    for (Component* c : g->GetComponents<Component>()) {
      if (!c->enabled()) continue;
      if (auto* image = dynamic_cast<UiImage*>(c)) {
        DrawSprite(image->sprite, image->color, r.x + r.w * 0.5f, r.y + r.h * 0.5f, r.w, r.h, 0, SDL_FLIP_NONE);
      } else if (auto* label = dynamic_cast<UiLabel*>(c)) {
        // Rendered at the laid-out size and scaled while a panel pops in.
        const float grow = UiAppearScale(*g);
        const float x = label->align == TextAlign::kLeft    ? r.x
                        : label->align == TextAlign::kRight ? r.x + r.w
                                                            : r.x + r.w * 0.5f;
        // Dividing by grow brings the width back to the laid-out one: 150 pixels at half size wrap
        // at 300. Line breaks then stay put during the pop-in, and the cached text can be reused.
        // At grow 0 DrawText draws nothing, so the width passed is irrelevant.
        DrawText(label->text, label->fontSize * mapping.scale, grow, {label->color, label->outline, label->align},
                 grow > 0 ? r.w / grow : 0, x, r.y + r.h * 0.5f, 0);
      } else if (auto* slider = dynamic_cast<UiSlider*>(c)) {
        FillRect(slider->back, r.x, r.y, r.w, r.h);
        // The fill lies over the back and is clamped so that it cannot leave the slider: 200
        // pixels at value 0.25 give 50.
        FillRect(slider->fill, r.x, r.y, r.w * std::clamp(slider->value, 0.0f, 1.0f), r.h);
      }
    }
  }
}

void SdlDraw::DrawSprite(const std::string& sprite, Color color, float cx, float cy, float w, float h,
                         double angle, SDL_RendererFlip flip) {
  // Asks for output pixels, while the rectangle below stays in logical ones.
  SDL_Texture* texture = sprites_.Get(sprite, w * density_, h * density_);
  if (!texture || w <= 0 || h <= 0) return;
  const SDL_Color c = ToSdl(color);
  // Textures are shared between objects and keep their last tint, so colour and alpha must be set
  // before every copy.
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  const SDL_FRect dst{cx - w * 0.5f, cy - h * 0.5f, w, h};
  if (angle == 0 && flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
  } else {
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr, flip);
  }
}

void SdlDraw::FillRect(Color color, float x, float y, float w, float h) {
  if (w <= 0 || h <= 0) return;
  const SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const SDL_FRect rect{x, y, w, h};
  SDL_RenderFillRectF(renderer_, &rect);
}

// Builds one strip of triangles with two vertices per point, one on each side of the line.
// Neighbouring segments share the vertices at their joint, so a translucent line has no gap or
// double overlap there.
void SdlDraw::DrawLine(const std::vector<Vec2>& input, float width, Color color) {
  std::vector<Vec2> points;
  // Repeated points are dropped because a segment without length has no direction and thus no
  // normal.
  for (const Vec2& p : input)
    if (points.empty() || !PointsEqual(points.back(), p)) points.push_back(p);
  if (points.size() < 2 || width <= 0) return;
  const float half = width * 0.5f;
  const SDL_Color c = ToSdl(color);
  std::vector<SDL_Vertex> vertices;
  const std::size_t n = points.size();
  auto normal = [&](std::size_t i) {  // of the segment from point i to i + 1
    const Vec2 d = Normalized(points[i + 1] - points[i]);
    return Vec2{-d.y, d.x};
  };
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 offset;
    if (i == 0) {
      offset = normal(0) * half;
    } else if (i == n - 1) {
      offset = normal(n - 2) * half;
    } else {
      // Mitred joint, capped so sharp turns do not spike.
      const Vec2 a = normal(i - 1), b = normal(i);
      Vec2 m = Normalized(a + b);
      // A full turn back makes the two normals cancel out; the next segment's normal then stands
      // in.
      if (Length(m) == 0) m = b;
      // Dividing by the cosine of half the turn keeps the width even through the bend. For a width
      // of 10, a right angle moves the corner 5 / 0.707 = 7.07 from the centre; the floor of 0.5
      // limits it to 10.
      const float cosHalf = std::max(Dot(m, b), 0.5f);
      offset = m * (half / cosHalf);
    }
    const Vec2 l = points[i] + offset, r = points[i] - offset;
    vertices.push_back({{l.x, l.y}, c, {0, 0}});
    vertices.push_back({{r.x, r.y}, c, {0, 0}});
  }
  std::vector<int> indices;
  for (int i = 0; i + 1 < int(n); ++i) {
    // Point i owns vertices 2i and 2i + 1, so each segment is a quad cut into two triangles; the
    // first uses 0, 1, 2 and 1, 3, 2.
    const int k = 2 * i;
    for (int v : {k, k + 1, k + 2, k + 1, k + 3, k + 2}) indices.push_back(v);
  }
  SDL_RenderGeometry(renderer_, nullptr, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
}

// The outline is a setting of the opened font, so each pair of size and outline gets a font of its
// own; changing it on a shared one would spoil the plain glyphs.
TTF_Font* SdlDraw::Font(int pixelSize, int outline) {
  auto& font = fonts_[{pixelSize, outline}];
  if (!font) {
    font.reset(TTF_OpenFont(fontFile_.string().c_str(), pixelSize));
    if (!font) {
      if (!fontWarned_) Warn(log_, "font not loaded: " + fontFile_.string() + ": " + TTF_GetError());
      fontWarned_ = true;
      // The empty entry is removed and the font is tried again next time, but the warning is not
      // repeated. The reference is dead after this, hence the immediate return.
      fonts_.erase({pixelSize, outline});
      return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(font.get(), outline);
  }
  return font.get();
}

// Returns the cached texture for a text, or lays it out and renders it. Null means there is
// nothing to draw or something failed; neither is cached. The pointer leads into texts_ and must
// be used at once, as Draw may erase the entry at the end of the frame.
SdlDraw::Text* SdlDraw::GetText(const TextRequest& rq) {
  const SDL_Color c = ToSdl(rq.color);
  // The key holds everything that changes the pixels. Alpha is left out because DrawText applies
  // it to the finished texture, so a fading text keeps one entry.
  std::string key = rq.text;
  key += '\x1f' + std::to_string(rq.pixelSize) + ' ' + std::to_string(c.r) + ' ' + std::to_string(c.g) + ' ' +
         std::to_string(c.b) + ' ' + std::to_string(int(rq.outline)) + ' ' + std::to_string(int(rq.align)) + ' ' +
         std::to_string(rq.wrapWidth);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  // The rim grows with the size but never vanishes: size 42 gives 3 pixels, size 6 rounds to 0 and
  // is raised to 1.
  const int o = rq.outline ? std::max(1, int(std::lround(rq.pixelSize / 14.0))) : 0;
  TTF_Font* font = Font(rq.pixelSize, 0);
  TTF_Font* rim = o > 0 ? Font(rq.pixelSize, o) : nullptr;
  if (!font || (o > 0 && !rim)) return nullptr;

  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(rq.text))
    for (std::string& part : Wrap(font, line, rq.wrapWidth)) lines.push_back(std::move(part));
  int width = 0;
  for (const std::string& line : lines) width = std::max(width, TextWidth(font, line));
  if (width == 0) return nullptr;
  const int skip = TTF_FontLineSkip(font);
  // The last line needs its full height rather than the line skip. Three lines with skip 50,
  // height 48 and a rim of 3 take 100 + 48 + 6 = 154 pixels.
  const int height = skip * (int(lines.size()) - 1) + TTF_FontHeight(font) + 2 * o;
  width += 2 * o;
  SdlPtr<SDL_Surface> block(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!block) return nullptr;
  const SDL_Color dark{16, 16, 32, 255};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int w = TextWidth(font, lines[i]);
    if (w == 0) continue;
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
    // Glyphs are rendered opaque; the style's alpha comes later, through the texture.
    SdlPtr<SDL_Surface> front(TTF_RenderUTF8_Blended(font, lines[i].c_str(), {c.r, c.g, c.b, 255}));
    if (!front) continue;
    // Without a rim the glyphs go on a clear surface and must keep their own alpha.
    SDL_SetSurfaceBlendMode(front.get(), rim ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // The outlined glyphs are o pixels larger on each side, so the fill moves in by o to sit in
    // the middle of its rim.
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

// Draws a text block centred vertically on y, with x as its left edge, centre or right edge
// according to the alignment. The font size is chosen in output pixels and the result scaled back
// to logical ones.
void SdlDraw::DrawText(const std::string& text, float pixels, float grow, const TextStyle& style, float wrapWidth,
                       float x, float y, double angle) {
  const float exact = pixels * density_;
  if (text.empty() || exact < 2 || grow <= 0) return;
  // The small allowance stops float noise from costing a size: 24.0005 stays 24 instead of
  // becoming 25.
  int size = int(std::ceil(exact - 1e-3f));
  // Larger sizes share steps of kFontStep, so a text that changes size smoothly does not open a
  // font for each pixel.
  if (size > kExactFontSizes) size = (size + kFontStep - 1) / kFontStep * kFontStep;
  size = std::min(size, 512);
  const float fit = exact / float(size);  // texture pixels to output pixels
  // The wrap width is converted to texture pixels, the unit in which Wrap measures. At density 2 a
  // height of 512 makes exact 1024, size 512 and fit 2, so a width of 540 becomes 540 × 2 / 2 =
  // 540.
  Text* t = GetText({text, size, style.color, style.outline, style.align, int(wrapWidth * density_ / fit)});
  if (!t) return;
  // Leads from texture pixels back to logical ones, with the pop-in scale on top; in the same
  // example it is 2 × 1 / 2 = 1.
  const float k = fit * grow / density_;
  const float w = float(t->width) * k, h = float(t->height) * k;
  const float left = style.align == TextAlign::kLeft ? x : style.align == TextAlign::kRight ? x - w : x - w * 0.5f;
  SDL_SetTextureAlphaMod(t->texture.get(), Channel(style.color.a));
  const SDL_FRect dst{left, y - h * 0.5f, w, h};
  SDL_RenderCopyExF(renderer_, t->texture.get(), nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
}

// A white disc, made on first use, that bursts tint and scale to their dot size.
SDL_Texture* SdlDraw::Disc() {
  if (!disc_) {
    constexpr int kSide = 64;
    const auto s = PaintSurface(kSide, [](int x, int y) {
      const float dx = float(x) + 0.5f - kSide / 2.0f, dy = float(y) + 0.5f - kSide / 2.0f;
      // Alpha rises over the outer 1.5 pixels to smooth the rim: 0.75 pixels inside gives 0.5,
      // stored as 128, and anything outside gives 0. Distances are taken from pixel centres, hence
      // the 0.5 above.
      const float edge = kSide / 2.0f - std::sqrt(dx * dx + dy * dy);  // pixels inside the rim
      const Uint32 a = Channel(std::clamp(edge / 1.5f, 0.0f, 1.0f));
      return (a << 24) | 0x00ffffffu;
    });
    if (s) disc_ = MakeTexture(renderer_, s.get());
  }
  return disc_.get();
}

// ---------------------------------------------------------------- SdlInput

SdlInput::SdlInput()
    : touchMapper_([](float nx, float ny) {
        return Vec2{nx * Canvas::kReferenceWidth, ny * Canvas::kReferenceHeight};
      }) {}

// Pointer events are queued in order for Poll to replay, while keys change the held set at once.
void SdlInput::Feed(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      pointer_.push_back({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::kDown : PointerEvent::kUp,
                          {float(e.button.x), float(e.button.y)}});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      pointer_.push_back({PointerEvent::kMove, {float(e.motion.x), float(e.motion.y)}});
      break;
    case SDL_FINGERDOWN:
      // Further fingers are ignored until the first one lifts, so a second touch cannot make the
      // pointer jump or release it.
      if (fingerActive_) return;
      fingerActive_ = true;
      finger_ = e.tfinger.fingerId;
      pointer_.push_back({PointerEvent::kDown, touchMapper_(e.tfinger.x, e.tfinger.y)});
      break;
    case SDL_FINGERMOTION:
      if (!fingerActive_ || e.tfinger.fingerId != finger_) return;
      pointer_.push_back({PointerEvent::kMove, touchMapper_(e.tfinger.x, e.tfinger.y)});
      break;
    case SDL_FINGERUP:
      if (!fingerActive_ || e.tfinger.fingerId != finger_) return;
      fingerActive_ = false;
      pointer_.push_back({PointerEvent::kUp, touchMapper_(e.tfinger.x, e.tfinger.y)});
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keycode key = e.key.keysym.sym;
      const bool down = e.type == SDL_KEYDOWN;
      // Key repeat is left out, so holding the key counts as one press. The flag stays set until
      // the next Poll picks it up.
      if (down && !e.key.repeat && (key == SDLK_ESCAPE || key == SDLK_AC_BACK)) back_ = true;
      std::string name = SDL_GetKeyName(key);
      // Names are lower-cased for both press and release, so that erase finds what insert stored.
      for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      if (name.empty()) return;
      if (down) {
        keys_.insert(name);
      } else {
        keys_.erase(name);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      // Keys released while another window had focus never arrive.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keys_.clear();
      break;
    default:
      break;
  }
}

// Replays the queue up to and including the first real edge and leaves the rest for later calls.
// With move, down, up queued, the first call reports the press at its own point and the next call
// the release.
InputState SdlInput::Poll(const InputState&) {
  InputState s;
  while (!pointer_.empty()) {
    const PointerEvent e = pointer_.front();
    if (e.kind != PointerEvent::kMove) {
      // Dropped together with its position, so a second press while held neither restarts the
      // press nor moves the pointer.
      if ((e.kind == PointerEvent::kDown) == held_) {
        pointer_.pop_front();  // a repeat of the state we are in
        continue;
      }
      held_ = e.kind == PointerEvent::kDown;
      (held_ ? s.pointerDown : s.pointerUp) = true;
      at_ = e.at;
      pointer_.pop_front();
      break;  // later events belong to later frames, so the edge keeps its own point
    }
    at_ = e.at;
    pointer_.pop_front();
  }
  s.pointerHeld = held_;
  s.pointerScreen = at_;
  // Handed out once and then cleared, so each back press is seen by a single frame.
  s.backPressed = back_;
  back_ = false;
  s.keysHeld = keys_;
  return s;
}

// ---------------------------------------------------------------- SdlWindow

namespace {

// Holds only a reference, so the window must outlive the backend that Backend() returns.
class WindowBackend final : public RenderBackend {
 public:
  explicit WindowBackend(SdlWindow& window) : window_(window) {}
  void Draw(Engine& engine) override {
    window_.draw().Draw(engine);
    SDL_RenderPresent(window_.renderer());
  }

 private:
  SdlWindow& window_;
};

}  // namespace

// Builds the window step by step and returns null at the first failure; whatever was made by then
// is released with w. The message is written only if the caller passed a string.
std::unique_ptr<SdlWindow> SdlWindow::Open(const std::filesystem::path& assetsDir, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return std::unique_ptr<SdlWindow>();
  };
  // Makes Android's back button arrive as the SDLK_AC_BACK key, which SdlInput::Feed turns into a
  // back press.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  std::unique_ptr<SdlWindow> w(new SdlWindow);
  w->library_ = std::make_unique<SdlLibrary>(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (!w->library_->ok()) return fail("SDL video");

  // Shrink to fit small displays, keeping the portrait shape.
  int width = kWidth, height = kHeight;
  SDL_Rect usable;
  // With a 540 × 960 picture, a usable height of 800 gives a window 760 high and 427 wide. The
  // height does not go below 240.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < kHeight + 40) {
    height = std::max(240, usable.h - 40);
    width = height * kWidth / kHeight;
  }
  w->window_.reset(SDL_CreateWindow("hexpop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!w->window_) return fail("window");
  w->renderer_.reset(
      SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  // The software renderer is the fallback for machines where no accelerated one can be made.
  if (!w->renderer_) w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!w->renderer_) return fail("renderer");
  // Drawing can use fixed logical coordinates from here on; SDL scales them to the window and
  // letterboxes the remainder. SdlDraw reads that scale to choose its texture sizes.
  SDL_RenderSetLogicalSize(w->renderer_.get(), kWidth, kHeight);
  w->draw_ = std::make_unique<SdlDraw>(w->renderer_.get(), assetsDir);
  return w;
}

SdlWindow::~SdlWindow() = default;

Vec2 SdlWindow::TouchToLogical(float nx, float ny) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  float x = 0, y = 0;
  SDL_RenderWindowToLogical(renderer_.get(), int(nx * float(ww)), int(ny * float(wh)), &x, &y);
  return {x, y};
}

bool SdlWindow::PumpEvents(SdlInput& input) {
  if (mapped_ != &input) {
    // The mapper captures this window, so the input must not be fed finger events after the window
    // is gone.
    input.SetTouchMapper([this](float nx, float ny) { return TouchToLogical(nx, ny); });
    mapped_ = &input;
  }
  bool running = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        // The loop goes on, so events queued behind the quit request are still delivered before
        // false is returned.
        running = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (onPause_) onPause_(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (onPause_) onPause_(false);
        break;
      default:
        input.Feed(e);
        break;
    }
  }
  return running;
}

std::unique_ptr<RenderBackend> SdlWindow::Backend() { return std::make_unique<WindowBackend>(*this); }

// ---------------------------------------------------------------- screenshots

bool SaveScreenshot(Engine& engine, const std::filesystem::path& png, std::string* error,
                    const std::filesystem::path& font) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
  };
  // Declared first so that it is destroyed last, after the surface and everything drawn with it.
  // No video subsystem is requested, as a software renderer needs no window.
  SdlLibrary library;
  if (!library.ok()) return fail("SDL");
  const Vec2 size = engine.screenSize();
  // At least one pixel each way, since a surface without area cannot be drawn to or saved.
  const int w = std::max(1, int(std::lround(size.x))), h = std::max(1, int(std::lround(size.y)));
  SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return fail("surface");
  {
    // The block ends the renderer and SdlDraw's textures before the file is written. SdlDraw is
    // declared after the renderer and so goes first, while its textures' renderer still exists.
    SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) return fail("software renderer");
    SdlDraw draw(renderer.get(), engine.assetsDir());
    if (!font.empty()) draw.SetFontFile(font);
    draw.Draw(engine);
    // SDL may batch draw commands; the flush makes sure they have reached the surface.
    SDL_RenderFlush(renderer.get());
  }
  if (IMG_SavePNG(surface.get(), png.string().c_str()) != 0) return fail("writing " + png.string());
  return true;
}

}  // namespace hp
