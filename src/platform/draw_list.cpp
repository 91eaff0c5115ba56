#include "platform/draw_list.h"

#include <algorithm>
#include <cmath>

namespace hp {

void DrawList::Begin(float scaleX, float scaleY, int viewportX, int viewportY) {
  sx_ = scaleX;
  sy_ = scaleY;
  vx_ = viewportX;
  vy_ = viewportY;
  calls_.clear();
  marks_.clear();
  vertices_.clear();
  indices_.clear();
  dots_.clear();
}

PixelRect DrawList::Bounds(const SDL_FRect& r) const {
  // SDL truncates each scaled edge; a pixel of slack each way covers that and any sliver an
  // edge's antialiasing reaches.
  constexpr int kSlack = 2;
  const double x0 = vx_ + double(r.x) * sx_, x1 = vx_ + double(r.x + r.w) * sx_;
  const double y0 = vy_ + double(r.y) * sy_, y1 = vy_ + double(r.y + r.h) * sy_;
  auto edge = [](double v) { return int(std::clamp(v, -1e8, 1e8)); };
  return {edge(std::floor(std::min(x0, x1))) - kSlack, edge(std::floor(std::min(y0, y1))) - kSlack,
          edge(std::ceil(std::max(x0, x1))) + kSlack, edge(std::ceil(std::max(y0, y1))) + kSlack};
}

DrawList::Landing DrawList::LandingOf(const SDL_FRect& r) const {
  // As SDL's software renderer places a copy: each value scaled in float and cut toward zero,
  // the viewport added after. Copies landing alike put down the same pixels, however their
  // fractions differ.
  const int x = int(r.x * sx_), y = int(r.y * sy_), w = int(r.w * sx_), h = int(r.h * sy_);
  const int x0 = vx_ + x, y0 = vy_ + y;
  return {x, y, w, h, {x0 - 1, y0 - 1, x0 + std::max(w, 1) + 1, y0 + std::max(h, 1) + 1}};
}

void DrawList::Mark(std::uint64_t id, Digest digest, PixelRect bounds, bool clipExact) {
  marks_.push_back({id, digest.value(), bounds, clipExact});
}

void DrawList::Clear(std::uint64_t id, SDL_Color color, const PixelRect& output) {
  calls_.push_back({Kind::kClear, SDL_BLENDMODE_NONE, color, SDL_FLIP_NONE, nullptr, {}, 0, 0, 0, 0, 0});
  Mark(id, Digest().Add(std::uint64_t(Kind::kClear)).Add(color), output, true);
}

void DrawList::Fill(std::uint64_t id, SDL_Color color, const SDL_FRect& rect) {
  if (rect.w <= 0 || rect.h <= 0) return;
  // Blending an opaque colour gives the colour itself; the software renderer's plain fill is
  // many times faster than its blended one.
  const SDL_BlendMode blend = color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  calls_.push_back({Kind::kFill, blend, color, SDL_FLIP_NONE, nullptr, rect, 0, 0, 0, 0, 0});
  Mark(id, Digest().Add(std::uint64_t(Kind::kFill)).Add(color).Add(rect.x).Add(rect.y).Add(rect.w).Add(rect.h),
       Bounds(rect), true);
}

void DrawList::Copy(std::uint64_t id, SDL_Texture* texture, std::uint64_t content, SDL_Color tint,
                    SDL_BlendMode blend, const SDL_FRect& dst, double angle, SDL_RendererFlip flip, bool ex) {
  if (!texture) return;
  ex = ex || angle != 0 || flip != SDL_FLIP_NONE;
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  Digest d;
  d.Add(std::uint64_t(ex ? Kind::kCopyEx : Kind::kCopy)).Add(content).Add(tint).Add(std::uint64_t(blend));
  d.Add(std::uint64_t(w) << 32 | std::uint64_t(h));
  calls_.push_back({ex ? Kind::kCopyEx : Kind::kCopy, blend, tint, flip, texture, dst, angle, 0, 0, 0, 0});
  if (!ex) {
    const Landing at = LandingOf(dst);
    d.Add(std::uint64_t(std::uint32_t(at.x)) << 32 | std::uint32_t(at.y));
    d.Add(std::uint64_t(std::uint32_t(at.w)) << 32 | std::uint32_t(at.h));
    // A texture of another size than it lands at is stretched from the clip's corner.
    const bool stretched = w != std::max(at.w, 1) || h != std::max(at.h, 1);
    Mark(id, d, at.bounds, !stretched);
    return;
  }
  d.Add(dst.x).Add(dst.y).Add(dst.w).Add(dst.h).Add(angle).Add(std::uint64_t(flip));
  // Turned about its centre: the box round the turned corners, and a pixel more for the
  // smoothing of a turned picture. SDL stretches it whole and turns it aside before putting
  // it down pixel for pixel, which a clip cuts exactly.
  const double radians = angle * 3.14159265358979323846 / 180;
  const double c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
  const double hw = dst.w * 0.5, hh = dst.h * 0.5;
  const double ex2 = hw * c + hh * s, ey2 = hw * s + hh * c;
  const double cx = dst.x + hw, cy = dst.y + hh;
  PixelRect b = Bounds({float(cx - ex2), float(cy - ey2), float(2 * ex2), float(2 * ey2)});
  b = {b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1};
  Mark(id, d, b, true);
}

void DrawList::Geometry(std::uint64_t id, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
  if (vertices.empty() || indices.empty()) return;
  // Opaque corners blend to their own colour; unblended, the software renderer fills the
  // triangles in place rather than in a scratch surface made, blended and freed for each one.
  const bool opaque =
      std::all_of(vertices.begin(), vertices.end(), [](const SDL_Vertex& v) { return v.color.a == 255; });
  Call call{Kind::kGeometry, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, {}, SDL_FLIP_NONE, nullptr, {}, 0,
            std::uint32_t(vertices_.size()), std::uint32_t(vertices.size()), std::uint32_t(indices_.size()),
            std::uint32_t(indices.size())};
  Digest d;
  d.Add(std::uint64_t(Kind::kGeometry));
  float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
  for (const SDL_Vertex& v : vertices) {
    d.Add(v.position.x).Add(v.position.y).Add(v.color);
    x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
  }
  for (int i : indices) d.Add(std::uint64_t(i));
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  calls_.push_back(call);
  // Triangles are filled pixel by pixel from where each pixel is: a clip cuts them exactly.
  Mark(id, d, Bounds({x0, y0, x1 - x0, y1 - y0}), true);
}

void DrawList::Dots(std::uint64_t id, SDL_Texture* texture, std::uint64_t content, SDL_Color tint,
                    const std::vector<SDL_FRect>& dsts) {
  if (!texture || dsts.empty()) return;
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  Digest d;
  d.Add(std::uint64_t(Kind::kDots)).Add(content).Add(tint).Add(std::uint64_t(w) << 32 | std::uint64_t(h));
  PixelRect bounds;
  bool stretched = false;
  for (const SDL_FRect& r : dsts) {
    const Landing at = LandingOf(r);
    d.Add(std::uint64_t(std::uint32_t(at.x)) << 32 | std::uint32_t(at.y));
    d.Add(std::uint64_t(std::uint32_t(at.w)) << 32 | std::uint32_t(at.h));
    bounds = bounds.Union(at.bounds);
    stretched = stretched || w != std::max(at.w, 1) || h != std::max(at.h, 1);
  }
  calls_.push_back({Kind::kDots, SDL_BLENDMODE_BLEND, tint, SDL_FLIP_NONE, texture, {}, 0,
                    std::uint32_t(dots_.size()), std::uint32_t(dsts.size()), 0, 0});
  dots_.insert(dots_.end(), dsts.begin(), dsts.end());
  Mark(id, d, bounds, !stretched);
}

void DrawList::Run(SDL_Renderer* renderer) const {
  for (const Call& call : calls_) RunCall(renderer, call, nullptr);
}

void DrawList::Run(SDL_Renderer* renderer, const ClipGrid::Clip& clip) const {
  const SDL_Rect rect{clip.x, clip.y, clip.w, clip.h};
  SDL_RenderSetClipRect(renderer, &rect);
  for (std::size_t i = 0; i < calls_.size(); ++i)
    if (marks_[i].bounds.Intersects(clip.outer)) RunCall(renderer, calls_[i], &clip);
  SDL_RenderSetClipRect(renderer, nullptr);
}

void DrawList::RunCall(SDL_Renderer* renderer, const Call& call, const ClipGrid::Clip* clip) const {
  switch (call.kind) {
    case Kind::kClear: {
      SDL_SetRenderDrawColor(renderer, call.color.r, call.color.g, call.color.b, 255);
      if (!clip) {
        SDL_RenderClear(renderer);
        break;
      }
      // A clear ignores the clip; a plain fill a unit larger each way than the clip keeps to it.
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      const SDL_Rect r{clip->x - 1, clip->y - 1, clip->w + 2, clip->h + 2};
      SDL_RenderFillRect(renderer, &r);
      break;
    }
    case Kind::kFill:
      SDL_SetRenderDrawBlendMode(renderer, call.blend);
      SDL_SetRenderDrawColor(renderer, call.color.r, call.color.g, call.color.b, call.color.a);
      SDL_RenderFillRectF(renderer, &call.rect);
      break;
    case Kind::kCopy:
    case Kind::kCopyEx:
    case Kind::kDots:
      SDL_SetTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
      SDL_SetTextureAlphaMod(call.texture, call.color.a);
      SDL_SetTextureBlendMode(call.texture, call.blend);
      if (call.kind == Kind::kCopy) {
        SDL_RenderCopyF(renderer, call.texture, nullptr, &call.rect);
      } else if (call.kind == Kind::kCopyEx) {
        SDL_RenderCopyExF(renderer, call.texture, nullptr, &call.rect, call.angle, nullptr, call.flip);
      } else {
        for (std::uint32_t i = 0; i < call.count; ++i)
          SDL_RenderCopyF(renderer, call.texture, nullptr, &dots_[call.first + i]);
      }
      break;
    case Kind::kGeometry: {
      SDL_SetRenderDrawBlendMode(renderer, call.blend);
      // Only the triangles that can reach the output, or the clip: the software renderer
      // handles each triangle as a call of its own, however far off the screen, and a long
      // line (the map's road) is mostly off it.
      int w = 0, h = 0;
      if (SDL_Texture* target = SDL_GetRenderTarget(renderer))
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
      else
        SDL_GetRendererOutputSize(renderer, &w, &h);
      PixelRect reach{0, 0, w, h};
      if (clip) reach = reach.Intersection(clip->outer);
      const SDL_Vertex* v = vertices_.data() + call.first;
      const int* from = indices_.data() + call.firstIndex;
      shown_.clear();
      for (std::uint32_t i = 0; i + 2 < call.indices; i += 3) {
        const SDL_FPoint a = v[from[i]].position, b = v[from[i + 1]].position, c = v[from[i + 2]].position;
        const float x0 = std::min({a.x, b.x, c.x}), y0 = std::min({a.y, b.y, c.y});
        const float x1 = std::max({a.x, b.x, c.x}), y1 = std::max({a.y, b.y, c.y});
        if (Bounds({x0, y0, x1 - x0, y1 - y0}).Intersects(reach)) shown_.insert(shown_.end(), from + i, from + i + 3);
      }
      if (!shown_.empty())
        SDL_RenderGeometry(renderer, nullptr, v, int(call.count), shown_.data(), int(shown_.size()));
      break;
    }
  }
}

}  // namespace hp
