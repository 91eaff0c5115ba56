/*
 * Finds which pixels of a frame differ from the last one and turns them into a few clips, or into
 * a redraw of everything. Compare matches calls by id, gathers the bounds of those that differ,
 * cuts them to the screen and merges them with MergeRects. ClipGrid::Covering then makes each
 * rectangle a clip, and HoldStretched grows the clips around calls that may not be cut. The calls
 * given become the next comparison's base even when the answer is a whole redraw.
 */
#include "platform/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hp {

// An empty rectangle adds nothing, so its corners never stretch the result; MergeRects relies on
// this when it starts from a default one.
PixelRect PixelRect::Union(const PixelRect& o) const {
  if (Empty()) return o;
  if (o.Empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// Rectangles that do not meet give edges in the wrong order, which Empty() reports and Area()
// counts as 0.
PixelRect PixelRect::Intersection(const PixelRect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// Starts from the scaled edges and widens one unit at a time until the inner span holds the wanted
// one. At scale 1.5 and origin 0, wanting [2, 3) starts with units [1, 2), whose inner span [2, 2)
// is too short; units [1, 3) give inner [2, 4) and outer [1, 5).
ClipGrid::Clip ClipGrid::Covering(const PixelRect& want) const {
  // One axis: the units [l0, l1) whose scaled edges, rounded either way, hold [p0, p1).
  struct Span {
    int l0, l1, in0, in1, out0, out1;
  };
  auto axis = [](int p0, int p1, int origin, double scale) {
    Span s{int(std::floor((p0 - origin) / scale)), int(std::ceil((p1 - origin) / scale)), 0, 0, 0, 0};
    for (int round = 0; round < 64; ++round) {
      const double start = s.l0 * scale, length = (s.l1 - s.l0) * scale;
      s.in0 = origin + int(std::ceil(start));
      // Start and length are rounded apart and then added, so the far edge can fall almost two
      // pixels short of its exact place.
      s.in1 = origin + int(std::floor(start)) + int(std::floor(length));
      s.out0 = origin + int(std::floor(start));
      s.out1 = origin + int(std::ceil(start)) + int(std::ceil(length));
      if (s.in0 > p0) {
        --s.l0;
      } else if (s.in1 < p1) {
        ++s.l1;
      } else {
        break;
      }
    }
    return s;
  };
  const double sx = scaleX > 0 ? scaleX : 1, sy = scaleY > 0 ? scaleY : 1;
  const Span x = axis(want.x0, want.x1, viewportX, sx), y = axis(want.y0, want.y1, viewportY, sy);
  return {x.l0, y.l0, x.l1 - x.l0, y.l1 - y.l0, {x.in0, y.in0, x.in1, y.in1}, {x.out0, y.out0, x.out1, y.out1}};
}

void MergeRects(std::vector<PixelRect>& rects, std::size_t most) {
  // Past a few dozen, pairing costs more than the pixels it saves.
  constexpr std::size_t kPairedUpTo = 64;
  if (rects.size() > kPairedUpTo) {
    PixelRect all;
    for (const PixelRect& r : rects) all = all.Union(r);
    rects.assign(1, all);
    return;
  }
  // Another pass is needed after a merge, since a rectangle that grew may now meet one before it
  // in the list.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        if (rects[i].Intersects(rects[j])) {
          rects[i] = rects[i].Union(rects[j]);
          rects.erase(rects.begin() + std::ptrdiff_t(j));
          merged = true;
          j = i;  // what grew may now meet those already passed
        }
  }
  // At least one rectangle is always left, so two or more exist here and the starting pair 0 and 1
  // is valid.
  while (rects.size() > std::max<std::size_t>(most, 1)) {
    std::size_t bi = 0, bj = 1;
    long long best = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        // The pixels only the union covers: two 2 by 2 squares side by side with a gap of 2 have a
        // union of 12, so they cost 12 - 4 - 4 = 4.
        const long long extra = rects[i].Union(rects[j]).Area() - rects[i].Area() - rects[j].Area();
        if (extra < best) best = extra, bi = i, bj = j;
      }
    rects[bi] = rects[bi].Union(rects[bj]);
    rects.erase(rects.begin() + std::ptrdiff_t(bj));
  }
}

void FrameDamage::Compare(const std::vector<DrawnMark>& marks, const PixelRect& screen, const ClipGrid& grid, bool shown,
                          Plan& out) {
  out.whole = false;
  out.clips.clear();
  // The last frame's calls by id; a repeated id makes the matching meaningless.
  lastById_.clear();
  // Sorting pairs of id and index puts equal ids next to each other for the check below and allows
  // a binary search by id.
  for (std::size_t i = 0; i < last_.size(); ++i) lastById_.push_back({last_[i].id, i});
  std::sort(lastById_.begin(), lastById_.end());
  bool whole = !shown || !lastValid_;
  for (std::size_t i = 1; i < lastById_.size() && !whole; ++i) whole = lastById_[i].first == lastById_[i - 1].first;

  damage_.clear();
  if (!whole) {
    matched_.assign(last_.size(), 0);
    std::size_t hint = 0;
    std::size_t lastKept = 0;
    bool anyKept = false;
    for (const DrawnMark& m : marks) {
      std::size_t j = last_.size();
      // Calls mostly unchanged in order match the one right after the previous match, which saves
      // the search.
      if (hint < last_.size() && last_[hint].id == m.id) {
        j = hint;
      } else {
        const auto it = std::lower_bound(lastById_.begin(), lastById_.end(), std::make_pair(m.id, std::size_t(0)));
        if (it != lastById_.end() && it->first == m.id) j = it->second;
      }
      if (j == last_.size()) {
        damage_.push_back(m.bounds);
        continue;
      }
      hint = j + 1;
      const DrawnMark& was = last_[j];
      matched_[j] = 1;
      const bool same = was.look == m.look && was.clipExact == m.clipExact && was.bounds.x0 == m.bounds.x0 &&
                        was.bounds.y0 == m.bounds.y0 && was.bounds.x1 == m.bounds.x1 && was.bounds.y1 == m.bounds.y1;
      if (!same) {
        // Both places need drawing: the old one to uncover what lay beneath, the new one to show
        // the call.
        damage_.push_back(was.bounds);
        damage_.push_back(m.bounds);
        continue;
      }
      // Calls kept must keep their order: where two of them overlap, the later is on top.
      if (anyKept && j < lastKept) {
        // With A, B last frame and B, A now, B is kept at index 1 and A then turns up at 0, so the
        // order changed.
        whole = true;
        break;
      }
      lastKept = j;
      anyKept = true;
    }
    for (std::size_t j = 0; j < last_.size() && !whole; ++j)
      if (!matched_[j]) damage_.push_back(last_[j].bounds);
  }

  last_ = marks;
  lastValid_ = true;
  if (whole) {
    out.whole = true;
    return;
  }
  std::erase_if(damage_, [&](PixelRect& r) {
    r = r.Intersection(screen);
    return r.Empty();
  });
  // Leaves a plan that is neither whole nor has clips, which means nothing to draw.
  if (damage_.empty()) return;
  MergeRects(damage_, kMaxClips);
  const double wholeArea = double(screen.Area()) * kWholeShare;
  auto tooMuch = [&] {
    double area = 0;
    for (const ClipGrid::Clip& c : out.clips) area += double(c.outer.Area());
    return area > wholeArea;
  };
  for (const PixelRect& r : damage_) out.clips.push_back(grid.Covering(r));
  // The share is tested again because HoldStretched may have grown the clips; by now last_ holds
  // this frame's calls.
  if (tooMuch() || !HoldStretched(last_, screen, grid, out.clips) || tooMuch()) {
    out.clips.clear();
    out.whole = true;
  }
}

// A clip grown around one call may touch another, so rounds repeat until one changes nothing.
// Running out of them returns false, and Compare then redraws everything.
bool FrameDamage::HoldStretched(const std::vector<DrawnMark>& marks, const PixelRect& screen, const ClipGrid& grid,
                                std::vector<ClipGrid::Clip>& clips) const {
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    bool grew = false;
    for (ClipGrid::Clip& c : clips)
      for (const DrawnMark& m : marks) {
        if (m.clipExact) continue;
        // Outside the screen SDL cuts it off the same way in a whole frame.
        const PixelRect on = m.bounds.Intersection(screen);
        if (!on.Intersects(c.outer) || c.inner.Contains(on)) continue;
        // Growing from the inner rectangle keeps the rounding margin of the outer one from adding
        // up with each growth.
        c = grid.Covering(c.inner.Union(on));
        grew = true;
      }
    if (!grew) return true;
  }
  return false;
}

}  // namespace hp
