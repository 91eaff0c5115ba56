#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace hp {

// A rectangle of output pixels: x0, y0 inside, x1, y1 just past it.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  long long Area() const { return Empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
  bool Intersects(const PixelRect& o) const { return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool Contains(const PixelRect& o) const { return o.Empty() || (x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1); }
  PixelRect Union(const PixelRect& o) const;
  PixelRect Intersection(const PixelRect& o) const;
};

// One drawing call of a frame as the damage sees it.
struct DrawnMark {
  std::uint64_t id;    // the same thing drawn in two frames has the same id, unique within a frame
  std::uint64_t look;  // a digest of everything the call's pixels are made from
  PixelRect bounds;    // every output pixel the call may touch
  // Drawn under a clip, the call puts down inside it exactly the pixels it puts down unclipped.
  // A stretched copy does not (the stretch starts from the clipped corner), so a clip must
  // hold it whole or miss it.
  bool clipExact = true;
};

// How a clip in the renderer's own units lands on output pixels: SDL scales its edges and
// rounds them one way or the other, so a clip covers at least `inner` and at most `outer`.
struct ClipGrid {
  int viewportX = 0, viewportY = 0;  // output pixels
  float scaleX = 1, scaleY = 1;      // output pixels per renderer unit
  struct Clip {
    int x, y, w, h;  // renderer units, relative to the viewport: what SDL_RenderSetClipRect takes
    PixelRect inner, outer;
  };
  // The smallest clip whose inner rectangle holds `want`.
  Clip Covering(const PixelRect& want) const;
};

// What of a frame must be drawn again to show the next: the union of the bounds of every call
// that is new, gone or different, as rectangles to redraw under a clip, each from the bottom
// of the picture up. A frame whose calls are those of the last draws nothing; where the calls
// kept change their order, or the damage covers most of the screen, all is drawn.
class FrameDamage {
 public:
  struct Plan {
    bool whole = false;
    std::vector<ClipGrid::Clip> clips;  // when not whole; empty when nothing changed
  };
  // Compares this frame's calls, in drawing order, with those last given, and keeps them for
  // the next frame. `shown` tells that the target still holds the last frame given; `screen`
  // is every output pixel the frame draws.
  void Compare(const std::vector<DrawnMark>& marks, const PixelRect& screen, const ClipGrid& grid, bool shown, Plan& out);
  // Forgets the last frame: the next Compare draws all.
  void Forget() { lastValid_ = false; }

  // More rectangles than this are merged, the pair costing the fewest extra pixels first.
  static constexpr std::size_t kMaxClips = 6;
  // Damage over this share of the screen draws the whole of it: no clip is cheaper then.
  static constexpr double kWholeShare = 0.6;

 private:
  // Grows the clips until each holds whole every call that is not clip-exact and that it
  // touches; false when that took too many rounds.
  bool HoldStretched(const std::vector<DrawnMark>& marks, const PixelRect& screen, const ClipGrid& grid,
                     std::vector<ClipGrid::Clip>& clips) const;
  std::vector<DrawnMark> last_;
  bool lastValid_ = false;
  // Scratch, kept for its capacity.
  std::vector<std::pair<std::uint64_t, std::size_t>> lastById_;
  std::vector<PixelRect> damage_;
  std::vector<char> matched_;
};

// Merges overlapping rectangles, then the cheapest pairs until at most `most` are left.
void MergeRects(std::vector<PixelRect>& rects, std::size_t most);

}  // namespace hp
