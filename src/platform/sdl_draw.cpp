#include "platform/sdl_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/camera.h"
#include "platform/drawn_pose.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/memory_release.h"
#include "platform/physics.h"
#include "platform/sdl_pixels.h"
#include "platform/ui.h"

namespace hp {
namespace {

// Errs towards drawing: r is half the diagonal, so no turn can bring a corner outside the circle.
// A 60 by 80 picture has r = 50 and still counts with its centre at x = -50, but not at -51.
bool OnScreen(float cx, float cy, float w, float h, Vec2 screen) {
  // A circle round the picture however it is turned; sizes are far from overflowing.
  const float r = 0.5f * std::sqrt(w * w + h * h);
  return cx + r >= 0 && cy + r >= 0 && cx - r <= screen.x && cy - r <= screen.y;
}

}  // namespace

SdlDraw::SdlDraw(SDL_Renderer* renderer, std::filesystem::path assetsDir)
    : renderer_(renderer), sprites_(renderer, assetsDir), texts_(renderer, assetsDir) {
  SDL_RendererInfo info;
  software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  wholeFrames_ = !software_;
}

SdlDraw::~SdlDraw() = default;

void SdlDraw::DropCaches() {
  sprites_.Clear();
  texts_.Clear();
  discSizes_ = {};
  disc_.reset();
  ReleaseFreedMemory();
  expiredBytes_ = 0;
  // The list names textures just freed.
  damage_.Forget();
}

void SdlDraw::Draw(Engine& engine) {
  Plan(engine);
  list_.Run(renderer_);
  ExpireCaches(true);
  sprites_.TakeFailedTexture();
  // Whatever DrawIfChanged compares against is no longer on the target.
  drawnValid_ = false;
  damage_.Forget();
}

SdlDraw::PictureKey SdlDraw::KeyOf(Engine& engine) const {
  Vec2 scale{1, 1};
  SDL_RenderGetScale(renderer_, &scale.x, &scale.y);
  // A body in flight is drawn between its last two steps, further along every frame.
  const bool still = engine.physics().MovingBodyCount() == 0;
  return {engine.serial(), engine.revision(), engine.treeRevision(), engine.pictureRevision(),
          engine.screenSize(), scale, still};
}

// A key taken while a body moved matches nothing, not even an equal one, so the first frame after
// all bodies come to rest is looked at again and the final pose gets drawn.
bool SdlDraw::SameKey(const PictureKey& a, const PictureKey& b) {
  return a.still && b.still && a.engine == b.engine && a.revision == b.revision &&
         a.treeRevision == b.treeRevision && a.pictureRevision == b.pictureRevision && a.screen.x == b.screen.x &&
         a.screen.y == b.screen.y && a.renderScale.x == b.renderScale.x && a.renderScale.y == b.renderScale.y;
}

bool SdlDraw::DrawIfChanged(Engine& engine) {
  // A scene's first frames are drawn whole, changed or not: what it sets up over them (the
  // screen's size taken, a camera zoomed to it, labels filled in) is not all seen as a change.
  if (engine.ActiveSceneName() != drawnScene_) {
    drawnScene_ = engine.ActiveSceneName();
    wholeFramesLeft_ = kWholeFramesAfterLoad;
  }
  const PictureKey key = KeyOf(engine);
  if (drawnValid_ && SameKey(key, lookedAt_) && wholeFramesLeft_ == 0) {
    ExpireCaches(false);
    return false;
  }
  const bool sameEngine = lookedAt_.engine == key.engine;
  lookedAt_ = key;
  Plan(engine);
  // The target holds the last frame drawn, where this one lands the same way.
  const bool shown = drawnValid_ && sameEngine && !wholeFrames_ && outputW_ == drawnOutputW_ &&
                     outputH_ == drawnOutputH_ && grid_.viewportX == drawnGrid_.viewportX &&
                     grid_.viewportY == drawnGrid_.viewportY && grid_.scaleX == drawnGrid_.scaleX &&
                     grid_.scaleY == drawnGrid_.scaleY && screen_.x0 == drawnScreen_.x0 &&
                     screen_.y0 == drawnScreen_.y0 && screen_.x1 == drawnScreen_.x1 && screen_.y1 == drawnScreen_.y1;
  if (wholeFrames_ || wholeFramesLeft_ > 0) {
    if (wholeFramesLeft_ > 0) --wholeFramesLeft_;
    plan_.whole = true;
  } else {
    damage_.Compare(list_.marks(), screen_, grid_, shown, plan_);
  }
  lastDraw_ = {};
  if (plan_.whole) {
    list_.Run(renderer_);
    lastDraw_ = {(long long)outputW_ * outputH_, true};
  } else {
    for (const ClipGrid::Clip& clip : plan_.clips) {
      list_.Run(renderer_, clip);
      lastDraw_.pixels += clip.outer.Intersection(screen_).Area();
    }
  }
  ExpireCaches(true);
  drawnGrid_ = grid_;
  drawnScreen_ = screen_;
  drawnOutputW_ = outputW_;
  drawnOutputH_ = outputH_;
  // A placeholder drawn for a picture that could not be made is not the picture: the next
  // frame draws again, and so tries again, though nothing changes.
  drawnValid_ = !sprites_.TakeFailedTexture();
  if (!drawnValid_) damage_.Forget();
  return plan_.whole || !plan_.clips.empty();
}

void SdlDraw::Plan(Engine& engine) {
  // What is drawn now is used now, not in a frame still to be ended.
  EndStillFrames();
  log_ = &engine.log();
  sprites_.SetLog(log_);
  texts_.SetLog(log_);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  density_ = std::clamp(std::min(sx, sy), 0.25f, 4.0f);
  outputScale_ = {sx, sy};
  // The viewport in output pixels: SDL hands it out in its own units, rounded, so it is read
  // at a scale of 1 and the scale put back as it was.
  SDL_Rect viewport{};
  SDL_RenderSetScale(renderer_, 1, 1);
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_RenderSetScale(renderer_, sx, sy);
  outputW_ = outputH_ = 0;
  SDL_GetRendererOutputSize(renderer_, &outputW_, &outputH_);
  grid_ = {viewport.x, viewport.y, sx, sy};
  // A pixel more each way: outside the viewport nothing is drawn in any case.
  screen_ = PixelRect{viewport.x - 1, viewport.y - 1, viewport.x + viewport.w + 1, viewport.y + viewport.h + 1}
                .Intersection({0, 0, outputW_, outputH_});
  list_.Begin(sx, sy, viewport.x, viewport.y);

  const Camera* camera = engine.mainCamera();
  Color back = camera ? camera->background() : kNoCameraBackground;
  back.a = 1;
  const Vec2 screen = engine.screenSize();

  // One look at every component: the world's drawables and the canvases.
  Collect(engine);

  std::size_t from = 0;
  const bool whole = FillsOutput(screen);
  const std::size_t cover = whole ? CoveringItem(engine) : items_.size();
  const PixelRect output{0, 0, outputW_, outputH_};
  if (cover < items_.size()) {
    from = cover;  // an opaque picture over every pixel: nothing drawn before it would show
  } else if (whole) {
    list_.Clear(kClearId, ToSdl(back), output);
  } else {
    // Outside the screen (the letterbox bars) stays black.
    list_.Clear(kClearId, {0, 0, 0, 255}, output);
    FillRect(kScreenFillId, back, 0, 0, screen.x, screen.y);
  }
  DrawWorld(engine, from);
  DrawInterface(engine);
}

bool SdlDraw::FillsOutput(Vec2 screen) const {
  // Only the software renderer pays for drawing every pixel twice; others keep their clear.
  if (!software_) return false;
  int w = 0, h = 0;
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  return SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && viewport.x == 0 && viewport.y == 0 &&
         OutputWidth(screen.x) >= w && OutputHeight(screen.y) >= h;
}

void SdlDraw::ExpireCaches(bool drawn) {
  // Still frames are ended a few at a time: each end walks every cached picture.
  if (!drawn && ++stillFrames_ < kStillFramesAtOnce) return;
  EndStillFrames();
  if (drawn) EndCacheFrames(true, 1);
}

void SdlDraw::EndStillFrames() {
  if (stillFrames_ > 0) EndCacheFrames(false, std::exchange(stillFrames_, 0));
}

void SdlDraw::EndCacheFrames(bool drawn, std::uint64_t frames) {
  expiredBytes_ += texts_.EndFrame(drawn, frames);
  expiredBytes_ += sprites_.EndFrame(drawn, frames);
  // Must come before frame_ moves on. With frame_ at 10 and four still frames, the arguments are
  // 9, the last frame ended before them, and 13, the last of them; frame_ then becomes 14. The
  // subtraction cannot wrap, because a still frame needs an earlier drawn one, which has raised
  // frame_ to at least 1.
  if (!drawn) discSizes_.StoodStill(frame_ - 1, frame_ + frames - 1);
  frame_ += frames;
  expiredBytes_ += discSizes_.Expire(ExactSizes::KeepFrom(frame_));
  if (expiredBytes_ >= kReleaseAfterBytes) {
    ReleaseFreedMemory();
    expiredBytes_ = 0;
  }
}

SdlDraw::Kind SdlDraw::KindOf(Component& c) {
  // Thousands of components a frame: each is looked at once, its type never changes.
  if (c.drawKind_ != 0) return Kind(c.drawKind_);
  const Kind kind = dynamic_cast<SpriteRenderer*>(&c)  ? Kind::kSprite
                    : dynamic_cast<LineRenderer*>(&c)  ? Kind::kLine
                    : dynamic_cast<TextMesh*>(&c)      ? Kind::kText
                    : dynamic_cast<ParticleBurst*>(&c) ? Kind::kParticles
                    : dynamic_cast<Canvas*>(&c)        ? Kind::kCanvas
                    : dynamic_cast<UiRect*>(&c)        ? Kind::kUiRect
                    : dynamic_cast<UiImage*>(&c)       ? Kind::kUiImage
                    : dynamic_cast<UiLabel*>(&c)       ? Kind::kUiLabel
                    : dynamic_cast<UiSlider*>(&c)      ? Kind::kUiSlider
                                                       : Kind::kNone;
  c.drawKind_ = std::uint8_t(kind);
  return kind;
}

void SdlDraw::Collect(Engine& engine) {
  items_.clear();
  canvases_.clear();
  const bool world = engine.mainCamera() != nullptr;
  const SortingLayers& layers = engine.sortingLayers();
  lastLayerName_.clear();
  lastLayerIndex_ = layers.IndexOf(lastLayerName_);
  // Objects come in creation order, which breaks ties.
  engine.ForEachActiveDrawn([&](Component& c) {
    const Kind kind = KindOf(c);
    if (kind == Kind::kCanvas) {
      canvases_.push_back(static_cast<Canvas*>(&c));
      return;
    }
    if (!world || !c.enabled()) return;
    auto add = [&](const std::string& layer, int order) {
      // Nearly all share a handful of layer names, mostly one after another.
      if (layer != lastLayerName_) {
        lastLayerName_ = layer;
        lastLayerIndex_ = layers.IndexOf(lastLayerName_);
      }
      items_.push_back({lastLayerIndex_, order, &c, kind});
    };
    auto addDrawn = [&](const auto& drawn) { add(drawn.sortingLayer(), drawn.sortingOrder()); };
    switch (kind) {
      case Kind::kSprite: addDrawn(static_cast<SpriteRenderer&>(c)); break;
      case Kind::kLine: addDrawn(static_cast<LineRenderer&>(c)); break;
      case Kind::kText: addDrawn(static_cast<TextMesh&>(c)); break;
      case Kind::kParticles: {
        const auto& p = static_cast<ParticleBurst&>(c);
        add(p.sortingLayer, p.sortingOrder);
        break;
      }
      default: break;
    }
  });
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });
}

std::size_t SdlDraw::CoveringItem(Engine& engine) {
  const Camera* camera = engine.mainCamera();
  int outW = 0, outH = 0;
  if (!camera || SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return items_.size();
  const float ppu = camera->pixelsPerUnit();
  // Backwards, because the last covering picture hides the most. The cheap tests on size and alpha
  // come first, and the sprite cache is asked only about a picture that passed all the others.
  for (std::size_t i = items_.size(); i-- > 0;) {
    if (items_[i].kind != Kind::kSprite) continue;
    auto* s = static_cast<SpriteRenderer*>(items_[i].component);
    GameObject& g = s->gameObject();
    const Vec3 scale = g.lossyScale();
    const float w = s->size().x * std::abs(scale.x) * ppu, h = s->size().y * std::abs(scale.y) * ppu;
    if (OutputWidth(w) < outW || OutputHeight(h) < outH || ToSdl(s->color()).a != 255) continue;
    const DrawnPose pose = DrawnPoseOf(engine, g);
    if (pose.degrees != 0 || scale.x < 0 || scale.y < 0) continue;
    // Where SDL puts the picture: each edge scaled and cut to whole pixels.
    const Vec2 at = camera->WorldToScreenPoint(pose.position);
    const int x = OutputWidth(at.x - w * 0.5f), y = OutputHeight(at.y - h * 0.5f);
    // On an output 800 pixels wide, a picture 810 wide with its left edge at -5 ends at 805 and
    // covers; with the edge at -12 it ends at 798 and does not.
    if (x > 0 || y > 0 || x + OutputWidth(w) < outW || y + OutputHeight(h) < outH) continue;
    if (sprites_.Opaque(s->sprite(), w * density_, h * density_)) return i;
  }
  return items_.size();
}

void SdlDraw::DrawWorld(Engine& engine, std::size_t from) {
  const Camera* camera = engine.mainCamera();
  if (!camera) return;
  const Vec2 screen = engine.screenSize();
  const float ppu = camera->pixelsPerUnit();
  for (std::size_t i = from; i < items_.size(); ++i) {
    const Item& item = items_[i];
    GameObject& g = item.component->gameObject();
    const DrawnPose real{g.position(), g.rotation().ZDegrees()};
    const Vec3 scale = g.lossyScale();
    const DrawnPose pose = DrawnPoseOf(engine, g, real);
    const Vec2 at = camera->WorldToScreenPoint(pose.position);
    // SDL turns clockwise on screen, the world anticlockwise.
    const double angle = -double(pose.degrees);
    if (item.kind == Kind::kSprite) {
      auto* s = static_cast<SpriteRenderer*>(item.component);
      const float w = s->size().x * std::abs(scale.x) * ppu, h = s->size().y * std::abs(scale.y) * ppu;
      if (w <= 0 || h <= 0 || !OnScreen(at.x, at.y, w, h, screen)) continue;
      const int flip = (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
      DrawSprite(IdOf(*s), s->sprite(), s->color(), at.x, at.y, w, h, angle, SDL_RendererFlip(flip));
    } else if (item.kind == Kind::kLine) {
      auto* l = static_cast<LineRenderer*>(item.component);
      std::vector<Vec2>& points = linePoints_;
      points.clear();
      for (const Vec3& p : l->positions()) points.push_back(camera->WorldToScreenPoint(p));
      DrawLine(IdOf(*l), points, l->width() * ppu, l->color());
    } else if (item.kind == Kind::kText) {
      auto* t = static_cast<TextMesh*>(item.component);
      DrawText(IdOf(*t), t->text(), t->height() * std::abs(scale.y) * ppu, 1,
               {t->color(), t->outline(), TextAlign::kCenter}, 0, at.x, at.y, angle);
    } else if (item.kind == Kind::kParticles) {
      auto* p = static_cast<ParticleBurst*>(item.component);
      if (p->particles().empty() || p->lifetime <= 0) continue;
      Color c = p->color;
      c.a *= std::clamp(1.0f - p->age() / p->lifetime, 0.0f, 1.0f);
      const float d = p->dotSize * std::abs(scale.x) * ppu;
      SDL_Texture* disc = Disc();
      if (!disc || d <= 0) continue;
      // Only the size: the tint fades every frame.
      bool exact = false;
      if (software_)
        if (SDL_Texture* copy = discSizes_.Get(renderer_, disc, {OutputWidth(d), OutputHeight(d)}, frame_)) {
          disc = copy;
          exact = true;
        }
      const Vec3 origin = pose.position;
      dots_.clear();
      for (const auto& dot : p->particles()) {
        const Vec2 q = camera->WorldToScreenPoint(origin + Vec3(dot.position));
        dots_.push_back({q.x - d * 0.5f, q.y - d * 0.5f, d, d});
      }
      list_.Dots(IdOf(*p), disc, Digest().Add(std::string_view("disc")).Add(std::uint64_t(exact)).value(), ToSdl(c),
                 dots_);
    }
  }
}

void SdlDraw::DrawInterface(Engine& engine) {
  const UiScreenMapping mapping = UiMapping(engine);
  const UiRect::Rect whole{mapping.offsetX, mapping.offsetY, Canvas::kReferenceWidth * mapping.scale,
                           Canvas::kReferenceHeight * mapping.scale};
  UiLayoutInDrawOrder(canvases_, layout_);
  for (const UiDrawnElement& element : layout_) {
    GameObject* g = element.object;
    const UiRect::Rect r = element.rect ? element.drawn : whole;
    for (const auto& owned : g->components()) {
      Component* c = owned.get();
      if (c->removed_ || !c->enabled()) continue;
      switch (KindOf(*c)) {
        case Kind::kUiImage: {
          auto* image = static_cast<UiImage*>(c);
          if (image->sprite().empty()) {
            // A flat fill of its colour.
            if (image->color().a > 0) FillRect(IdOf(*image), image->color(), r.x, r.y, r.w, r.h);
            break;
          }
          DrawSprite(IdOf(*image), image->sprite(), image->color(), r.x + r.w * 0.5f, r.y + r.h * 0.5f, r.w, r.h, 0,
                     SDL_FLIP_NONE, element.grow);
          break;
        }
        case Kind::kUiLabel: {
          auto* label = static_cast<UiLabel*>(c);
          // Rendered at the laid-out size and scaled while a panel pops in.
          const float grow = element.grow;
          const TextAlign align = label->align();
          const float x = align == TextAlign::kLeft ? r.x : align == TextAlign::kRight ? r.x + r.w : r.x + r.w * 0.5f;
          if (grow <= 0) break;
          // Shrunk, never grown, to fit the rectangle at its steady size.
          const float pixels = texts_.FittingPixels(label->text(), label->fontSize() * mapping.scale * density_,
                                                    label->outline(), r.w / grow * density_, r.h / grow * density_) /
                               density_;
          DrawText(IdOf(*label), label->text(), pixels, grow, {label->color(), label->outline(), align}, r.w / grow, x,
                   r.y + r.h * 0.5f, 0);
          break;
        }
        case Kind::kUiSlider: {
          auto* slider = static_cast<UiSlider*>(c);
          FillRect(IdOf(*slider, 0), slider->back(), r.x, r.y, r.w, r.h);
          FillRect(IdOf(*slider, 1), slider->fill(), r.x, r.y, r.w * std::clamp(slider->value(), 0.0f, 1.0f), r.h);
          break;
        }
        default:
          break;
      }
    }
  }
}

void SdlDraw::DrawSprite(std::uint64_t id, const std::string& sprite, Color color, float cx, float cy, float w,
                         float h, double angle, SDL_RendererFlip flip, float grow) {
  if (w <= 0 || h <= 0) return;
  const float steady = grow > 0 ? density_ / grow : density_;
  const bool plain = angle == 0 && flip == SDL_FLIP_NONE;
  SDL_Color c = ToSdl(color);
  DrawnAs as;
  if (software_ && plain) as = {OutputWidth(w), OutputHeight(h), c};
  const DrawnTexture drawn = sprites_.Get(sprite, w * steady, h * steady, as);
  if (!drawn.texture) return;
  // The texture's pixels follow from the picture and the size asked for, and for a copy made
  // for how it is drawn, from that too.
  Digest content;
  content.Add(std::string_view(sprite)).Add(w * steady).Add(h * steady).Add(std::uint64_t(drawn.baked));
  if (drawn.baked) {
    content.Add(as.tint);
    c = {255, 255, 255, 255};
  }
  // Blending opaque pixels gives the pixels themselves, at many times the software cost.
  const SDL_BlendMode blend = software_ && drawn.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  const SDL_FRect dst{cx - w * 0.5f, cy - h * 0.5f, w, h};
  list_.Copy(id, drawn.texture, content.value(), c, blend, dst, angle, flip);
}

void SdlDraw::FillRect(std::uint64_t id, Color color, float x, float y, float w, float h) {
  if (w <= 0 || h <= 0) return;
  list_.Fill(id, ToSdl(color), {x, y, w, h});
}

void SdlDraw::DrawLine(std::uint64_t id, const std::vector<Vec2>& input, float width, Color color) {
  std::vector<Vec2> points;
  for (const Vec2& p : input)
    if (points.empty() || !PointsEqual(points.back(), p)) points.push_back(p);
  if (points.size() < 2 || width <= 0) return;
  const float half = width * 0.5f;
  const SDL_Color c = ToSdl(color);
  std::vector<SDL_Vertex>& vertices = vertices_;
  vertices.clear();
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
  std::vector<int>& indices = indices_;
  indices.clear();
  for (int i = 0; i + 1 < int(n); ++i) {
    const int k = 2 * i;
    for (int v : {k, k + 1, k + 2, k + 1, k + 3, k + 2}) indices.push_back(v);
  }
  list_.Geometry(id, vertices, indices);
}

void SdlDraw::DrawText(std::uint64_t id, const std::string& text, float pixels, float grow, const TextStyle& style,
                       float wrapWidth, float x, float y, double angle) {
  const float exact = pixels * density_;
  if (text.empty() || exact < 2 || grow <= 0) return;
  const int size = TextCache::FontSizeFor(exact);
  const float fit = exact / float(size);  // texture pixels to output pixels
  const TextCache::Request request{text, size, style.color, style.outline, style.align, int(wrapWidth * density_ / fit)};
  TextCache::Text* t = texts_.Get(request);
  if (!t) return;
  const float k = fit * grow / density_;
  const float w = float(t->width) * k, h = float(t->height) * k;
  const float left = style.align == TextAlign::kLeft ? x : style.align == TextAlign::kRight ? x - w : x - w * 0.5f;
  const Uint8 alpha = Channel(style.color.a);
  DrawnTexture drawn{t->texture.get(), false};
  const DrawnAs as{OutputWidth(w), OutputHeight(h), {255, 255, 255, alpha}};
  if (software_ && angle == 0) drawn = texts_.Drawn(*t, as);
  if (!drawn.texture) return;
  Digest content;
  content.Add(std::string_view(text)).Add(std::uint64_t(size)).Add(ToSdl(style.color)).Add(std::uint64_t(style.outline));
  content.Add(std::uint64_t(style.align)).Add(std::uint64_t(request.wrapWidth)).Add(std::uint64_t(drawn.baked));
  if (drawn.baked) content.Add(as.tint);
  const SDL_FRect dst{left, y - h * 0.5f, w, h};
  list_.Copy(id, drawn.texture, content.value(), {255, 255, 255, drawn.baked ? Uint8(255) : alpha},
             SDL_BLENDMODE_BLEND, dst, angle, SDL_FLIP_NONE, true);
}

SDL_Texture* SdlDraw::Disc() {
  // Made at first use. If painting fails disc_ stays empty, the caller skips its dots, and the
  // next call tries again.
  if (!disc_) {
    constexpr int kSide = 64;
    const auto s = PaintSurface(kSide, [](int x, int y) {
      const float dx = float(x) + 0.5f - kSide / 2.0f, dy = float(y) + 0.5f - kSide / 2.0f;
      const float edge = kSide / 2.0f - std::sqrt(dx * dx + dy * dy);  // pixels inside the rim
      // The alpha falls off over the last 1.5 pixels: 0.75 inside the rim gives 0.5, and outside
      // it the clamp gives 0. The colour is plain white so that the colour mod alone sets the
      // tint.
      const Uint32 a = Channel(std::clamp(edge / 1.5f, 0.0f, 1.0f));
      return (a << 24) | 0x00ffffffu;
    });
    if (s) disc_ = MakeTexture(renderer_, s.get());
  }
  return disc_.get();
}

}  // namespace hp
