#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/frame_damage.h"

namespace hp {

// A 64-bit digest of the values a drawing call is made from.
class Digest {
 public:
  Digest& Add(std::uint64_t v) {
    h_ = (h_ ^ v) * 0x9e3779b97f4a7c15ull;
    h_ ^= h_ >> 29;
    return *this;
  }
  Digest& Add(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return Add(std::uint64_t(bits));
  }
  Digest& Add(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return Add(bits);
  }
  Digest& Add(SDL_Color c) {
    return Add(std::uint64_t(c.r) | std::uint64_t(c.g) << 8 | std::uint64_t(c.b) << 16 | std::uint64_t(c.a) << 24);
  }
  Digest& Add(std::string_view text) {
    Add(std::uint64_t(text.size()));
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + i, 8);
      Add(word);
    }
    std::uint64_t rest = 0;
    if (i < text.size()) std::memcpy(&rest, text.data() + i, text.size() - i);
    return Add(rest);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// One frame's drawing calls, kept rather than made at once, so that a frame can be drawn whole
// or only where it differs from the last. Each call carries a DrawnMark: the id of what it
// draws, a digest of its values, the output pixels it may touch, all as SDL's software
// renderer rounds them (the one renderer whose frames are drawn in part).
//
// A texture's address says nothing of its pixels (one freed and made again may come back
// where it was), so each copy names its pixels by `content`, a digest of what the texture
// was made from. Textures must live until the list has run.
class DrawList {
 public:
  // A new frame on a renderer whose units land on output pixels at viewport + units × scale.
  void Begin(float scaleX, float scaleY, int viewportX, int viewportY);

  // The whole target in one colour (under a clip: the clip).
  void Clear(std::uint64_t id, SDL_Color color, const PixelRect& output);
  void Fill(std::uint64_t id, SDL_Color color, const SDL_FRect& rect);
  // A texture into `dst`, turned `angle` degrees clockwise about its centre and flipped; `ex`
  // draws it the way SDL_RenderCopyExF does even unturned.
  void Copy(std::uint64_t id, SDL_Texture* texture, std::uint64_t content, SDL_Color tint, SDL_BlendMode blend,
            const SDL_FRect& dst, double angle = 0, SDL_RendererFlip flip = SDL_FLIP_NONE, bool ex = false);
  // Untextured triangles, blended unless every corner is opaque.
  void Geometry(std::uint64_t id, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
  // Many copies of one texture in one tint.
  void Dots(std::uint64_t id, SDL_Texture* texture, std::uint64_t content, SDL_Color tint,
            const std::vector<SDL_FRect>& dsts);

  const std::vector<DrawnMark>& marks() const { return marks_; }
  std::size_t size() const { return calls_.size(); }
  // Every call, as they were given.
  void Run(SDL_Renderer* renderer) const;
  // The calls that touch the clip, under it; the clear fills the clip.
  void Run(SDL_Renderer* renderer, const ClipGrid::Clip& clip) const;

 private:
  enum class Kind : std::uint8_t { kClear, kFill, kCopy, kCopyEx, kGeometry, kDots };
  struct Call {
    Kind kind;
    SDL_BlendMode blend;
    SDL_Color color;  // fill colour or tint
    SDL_RendererFlip flip;
    SDL_Texture* texture;
    SDL_FRect rect;
    double angle;
    std::uint32_t first, count;        // vertices or dots
    std::uint32_t firstIndex, indices;  // geometry
  };
  void RunCall(SDL_Renderer* renderer, const Call& call, const ClipGrid::Clip* clip) const;
  // The output pixels of a rectangle in renderer units, a pixel wider each way than SDL's
  // rounding of its edges can reach.
  PixelRect Bounds(const SDL_FRect& r) const;
  // Where an unturned copy lands: the whole output pixels SDL puts it at, and what it touches.
  struct Landing {
    int x, y, w, h;
    PixelRect bounds;
  };
  Landing LandingOf(const SDL_FRect& r) const;
  void Mark(std::uint64_t id, Digest digest, PixelRect bounds, bool clipExact);

  float sx_ = 1, sy_ = 1;
  int vx_ = 0, vy_ = 0;
  std::vector<Call> calls_;
  std::vector<DrawnMark> marks_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  mutable std::vector<int> shown_;  // the triangles of a geometry call that reach the output
  std::vector<SDL_FRect> dots_;
};

}  // namespace hp
