#include "platform/sdl_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "platform/camera.h"
#include "platform/drawn_pose.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/memory_release.h"
#include "platform/sdl_pixels.h"
#include "platform/ui.h"

namespace hp {
namespace {

bool OnScreen(float cx, float cy, float w, float h, Vec2 screen) {
  const float r = 0.5f * std::hypot(w, h);
  return cx + r >= 0 && cy + r >= 0 && cx - r <= screen.x && cy - r <= screen.y;
}

}  // namespace

SdlDraw::SdlDraw(SDL_Renderer* renderer, std::filesystem::path assetsDir)
    : renderer_(renderer), sprites_(renderer, assetsDir), texts_(renderer, assetsDir) {}

SdlDraw::~SdlDraw() = default;

void SdlDraw::DropCaches() {
  sprites_.Clear();
  texts_.Clear();
  disc_.reset();
  ReleaseFreedMemory();
  expiredBytes_ = 0;
}

constexpr std::uint64_t kFingerprintSeed = 1469598103934665603ull;

void SdlDraw::Draw(Engine& engine) {
  Paint(engine);
  // Whatever DrawIfChanged compares against is no longer on the target.
  drawnValid_ = false;
}

bool SdlDraw::DrawIfChanged(Engine& engine) {
  dry_ = true;
  fingerprint_ = kFingerprintSeed;
  Paint(engine);
  dry_ = false;
  if (drawnValid_ && fingerprint_ == drawnFingerprint_) {
    ExpireCaches(false);
    return false;
  }
  const std::uint64_t wanted = fingerprint_;
  Paint(engine);
  drawnFingerprint_ = wanted;
  drawnValid_ = true;
  return true;
}

template <class T>
void SdlDraw::Mix(const T& value) {
  // FNV-1a over the bytes; every mixed type is plain numbers without padding.
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (unsigned char b : bytes) fingerprint_ = (fingerprint_ ^ b) * 1099511628211ull;
}

void SdlDraw::Mix(const std::string& text) {
  Mix(text.size());
  for (char ch : text) Mix(ch);
}

void SdlDraw::Mix(Color c) {
  Mix(c.r);
  Mix(c.g);
  Mix(c.b);
  Mix(c.a);
}

void SdlDraw::Paint(Engine& engine) {
  log_ = &engine.log();
  sprites_.SetLog(log_);
  texts_.SetLog(log_);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  density_ = std::clamp(std::min(sx, sy), 0.25f, 4.0f);
  const Camera* camera = engine.mainCamera();
  Color back = camera ? camera->background : kNoCameraBackground;
  back.a = 1;
  const Vec2 screen = engine.screenSize();
  if (dry_) {
    Mix(density_);
    Mix(screen.x);
    Mix(screen.y);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Outside the screen (the letterbox bars) stays black.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  FillRect(back, 0, 0, screen.x, screen.y);

  // One look at every component: the world's drawables and the canvases.
  std::vector<Component*>& all = components_;
  all.clear();
  engine.ForEachActiveObject([&](GameObject& g) {
    for (const auto& c : g.components()) all.push_back(c.get());
  });
  DrawWorld(engine, all);
  DrawInterface(engine, all);

  if (!dry_) ExpireCaches(true);
}

void SdlDraw::ExpireCaches(bool drawn) {
  expiredBytes_ += texts_.EndFrame(drawn);
  expiredBytes_ += sprites_.EndFrame(drawn);
  if (expiredBytes_ >= kReleaseAfterBytes) {
    ReleaseFreedMemory();
    expiredBytes_ = 0;
  }
}

SdlDraw::Kind SdlDraw::KindOf(Component& c) {
  // Thousands of components a frame, of a few dozen types: each type is looked at once.
  const std::type_info* type = &typeid(c);
  if (const auto it = kinds_.find(type); it != kinds_.end()) return it->second;
  const Kind kind = dynamic_cast<SpriteRenderer*>(&c)  ? Kind::kSprite
                    : dynamic_cast<LineRenderer*>(&c)  ? Kind::kLine
                    : dynamic_cast<TextMesh*>(&c)      ? Kind::kText
                    : dynamic_cast<ParticleBurst*>(&c) ? Kind::kParticles
                    : dynamic_cast<Canvas*>(&c)        ? Kind::kCanvas
                                                       : Kind::kNone;
  kinds_.emplace(type, kind);
  return kind;
}

void SdlDraw::DrawWorld(Engine& engine, const std::vector<Component*>& all) {
  const Camera* camera = engine.mainCamera();
  if (!camera) return;
  struct Item {
    int layer;
    int order;
    Component* component;
    Kind kind;
  };
  std::vector<Item> items;
  // Objects come in creation order, which breaks ties.
  for (Component* c : all) {
    if (!c->enabled()) continue;
    switch (const Kind kind = KindOf(*c)) {
      case Kind::kSprite: {
        auto* s = static_cast<SpriteRenderer*>(c);
        items.push_back({SortingLayerIndex(s->sortingLayer), s->sortingOrder, c, kind});
        break;
      }
      case Kind::kLine: {
        auto* l = static_cast<LineRenderer*>(c);
        items.push_back({SortingLayerIndex(l->sortingLayer), l->sortingOrder, c, kind});
        break;
      }
      case Kind::kText: {
        auto* t = static_cast<TextMesh*>(c);
        items.push_back({SortingLayerIndex(t->sortingLayer), t->sortingOrder, c, kind});
        break;
      }
      case Kind::kParticles: {
        auto* p = static_cast<ParticleBurst*>(c);
        items.push_back({SortingLayerIndex(p->sortingLayer), p->sortingOrder, c, kind});
        break;
      }
      case Kind::kCanvas:
      case Kind::kNone:
        break;
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });

  const Vec2 screen = engine.screenSize();
  const float ppu = camera->pixelsPerUnit();
  for (const Item& item : items) {
    GameObject& g = item.component->gameObject();
    const DrawnPose pose = DrawnPoseOf(engine, g);
    const Vec2 at = camera->WorldToScreenPoint(pose.position);
    const Vec3 scale = g.lossyScale();
    // SDL turns clockwise on screen, the world anticlockwise.
    const double angle = -double(pose.degrees);
    if (item.kind == Kind::kSprite) {
      auto* s = static_cast<SpriteRenderer*>(item.component);
      const float w = s->size.x * std::abs(scale.x) * ppu, h = s->size.y * std::abs(scale.y) * ppu;
      if (w <= 0 || h <= 0 || !OnScreen(at.x, at.y, w, h, screen)) continue;
      const int flip = (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
      DrawSprite(s->sprite, s->color, at.x, at.y, w, h, angle, SDL_RendererFlip(flip));
    } else if (item.kind == Kind::kLine) {
      auto* l = static_cast<LineRenderer*>(item.component);
      std::vector<Vec2> points;
      for (const Vec3& p : l->positions) points.push_back(camera->WorldToScreenPoint(p));
      DrawLine(points, l->width * ppu, l->color);
    } else if (item.kind == Kind::kText) {
      auto* t = static_cast<TextMesh*>(item.component);
      DrawText(t->text, t->height * std::abs(scale.y) * ppu, 1, {t->color, t->outline, TextAlign::kCenter}, 0,
               at.x, at.y, angle);
    } else if (item.kind == Kind::kParticles) {
      auto* p = static_cast<ParticleBurst*>(item.component);
      if (p->particles().empty() || p->lifetime <= 0) continue;
      Color c = p->color;
      c.a *= std::clamp(1.0f - p->age() / p->lifetime, 0.0f, 1.0f);
      const float d = p->dotSize * std::abs(scale.x) * ppu;
      if (dry_) {
        Mix(5);
        Mix(c);
        Mix(d);
        for (const auto& dot : p->particles()) Mix(camera->WorldToScreenPoint(pose.position + Vec3(dot.position)));
        continue;
      }
      SDL_Texture* disc = Disc();
      if (!disc || d <= 0) continue;
      const SDL_Color sc = ToSdl(c);
      SDL_SetTextureColorMod(disc, sc.r, sc.g, sc.b);
      SDL_SetTextureAlphaMod(disc, sc.a);
      const Vec3 origin = pose.position;
      for (const auto& dot : p->particles()) {
        const Vec2 q = camera->WorldToScreenPoint(origin + Vec3(dot.position));
        const SDL_FRect dst{q.x - d * 0.5f, q.y - d * 0.5f, d, d};
        SDL_RenderCopyF(renderer_, disc, nullptr, &dst);
      }
    }
  }
}

void SdlDraw::DrawInterface(Engine& engine, const std::vector<Component*>& all) {
  const UiScreenMapping mapping = UiMapping(engine);
  const UiRect::Rect whole{mapping.offsetX, mapping.offsetY, Canvas::kReferenceWidth * mapping.scale,
                           Canvas::kReferenceHeight * mapping.scale};
  std::vector<Canvas*> canvases;
  for (Component* c : all)
    if (KindOf(*c) == Kind::kCanvas) canvases.push_back(static_cast<Canvas*>(c));
  for (GameObject* g : UiObjectsInDrawOrder(std::move(canvases))) {
    const UiRect* rect = g->GetComponent<UiRect>();
    const UiRect::Rect r = rect ? rect->DrawnRect() : whole;
    for (Component* c : g->GetComponents<Component>()) {
      if (!c->enabled()) continue;
      if (auto* image = dynamic_cast<UiImage*>(c)) {
        DrawSprite(image->sprite, image->color, r.x + r.w * 0.5f, r.y + r.h * 0.5f, r.w, r.h, 0, SDL_FLIP_NONE,
                   UiAppearScale(*g));
      } else if (auto* label = dynamic_cast<UiLabel*>(c)) {
        // Rendered at the laid-out size and scaled while a panel pops in.
        const float grow = UiAppearScale(*g);
        const float x = label->align == TextAlign::kLeft    ? r.x
                        : label->align == TextAlign::kRight ? r.x + r.w
                                                            : r.x + r.w * 0.5f;
        DrawText(label->text, label->fontSize * mapping.scale, grow, {label->color, label->outline, label->align},
                 grow > 0 ? r.w / grow : 0, x, r.y + r.h * 0.5f, 0);
      } else if (auto* slider = dynamic_cast<UiSlider*>(c)) {
        FillRect(slider->back, r.x, r.y, r.w, r.h);
        FillRect(slider->fill, r.x, r.y, r.w * std::clamp(slider->value, 0.0f, 1.0f), r.h);
      }
    }
  }
}

void SdlDraw::DrawSprite(const std::string& sprite, Color color, float cx, float cy, float w, float h,
                         double angle, SDL_RendererFlip flip, float grow) {
  if (w <= 0 || h <= 0) return;
  if (dry_) {
    Mix(1);
    Mix(sprite);
    Mix(color);
    for (float v : {cx, cy, w, h, grow}) Mix(v);
    Mix(angle);
    Mix(int(flip));
    return;
  }
  const float steady = grow > 0 ? density_ / grow : density_;
  SDL_Texture* texture = sprites_.Get(sprite, w * steady, h * steady);
  if (!texture) return;
  const SDL_Color c = ToSdl(color);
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
  if (dry_) {
    Mix(2);
    Mix(color);
    for (float v : {x, y, w, h}) Mix(v);
    return;
  }
  const SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const SDL_FRect rect{x, y, w, h};
  SDL_RenderFillRectF(renderer_, &rect);
}

void SdlDraw::DrawLine(const std::vector<Vec2>& input, float width, Color color) {
  if (dry_) {
    Mix(3);
    Mix(width);
    Mix(color);
    Mix(input.size());
    for (const Vec2& p : input) Mix(p);
    return;
  }
  std::vector<Vec2> points;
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
      if (Length(m) == 0) m = b;
      const float cosHalf = std::max(Dot(m, b), 0.5f);
      offset = m * (half / cosHalf);
    }
    const Vec2 l = points[i] + offset, r = points[i] - offset;
    vertices.push_back({{l.x, l.y}, c, {0, 0}});
    vertices.push_back({{r.x, r.y}, c, {0, 0}});
  }
  std::vector<int> indices;
  for (int i = 0; i + 1 < int(n); ++i) {
    const int k = 2 * i;
    for (int v : {k, k + 1, k + 2, k + 1, k + 3, k + 2}) indices.push_back(v);
  }
  SDL_RenderGeometry(renderer_, nullptr, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
}

void SdlDraw::DrawText(const std::string& text, float pixels, float grow, const TextStyle& style, float wrapWidth,
                       float x, float y, double angle) {
  if (dry_) {
    Mix(4);
    Mix(text);
    for (float v : {pixels, grow, wrapWidth, x, y}) Mix(v);
    Mix(style.color);
    Mix(style.outline);
    Mix(int(style.align));
    Mix(angle);
    return;
  }
  const float exact = pixels * density_;
  if (text.empty() || exact < 2 || grow <= 0) return;
  const int size = TextCache::FontSizeFor(exact);
  const float fit = exact / float(size);  // texture pixels to output pixels
  const TextCache::Text* t =
      texts_.Get({text, size, style.color, style.outline, style.align, int(wrapWidth * density_ / fit)});
  if (!t) return;
  const float k = fit * grow / density_;
  const float w = float(t->width) * k, h = float(t->height) * k;
  const float left = style.align == TextAlign::kLeft ? x : style.align == TextAlign::kRight ? x - w : x - w * 0.5f;
  SDL_SetTextureAlphaMod(t->texture.get(), Channel(style.color.a));
  const SDL_FRect dst{left, y - h * 0.5f, w, h};
  SDL_RenderCopyExF(renderer_, t->texture.get(), nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
}

SDL_Texture* SdlDraw::Disc() {
  if (!disc_) {
    constexpr int kSide = 64;
    const auto s = PaintSurface(kSide, [](int x, int y) {
      const float dx = float(x) + 0.5f - kSide / 2.0f, dy = float(y) + 0.5f - kSide / 2.0f;
      const float edge = kSide / 2.0f - std::sqrt(dx * dx + dy * dy);  // pixels inside the rim
      const Uint32 a = Channel(std::clamp(edge / 1.5f, 0.0f, 1.0f));
      return (a << 24) | 0x00ffffffu;
    });
    if (s) disc_ = MakeTexture(renderer_, s.get());
  }
  return disc_.get();
}

}  // namespace hp
