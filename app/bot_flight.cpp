#include "bot_flight.h"

#include <algorithm>
#include <cmath>

namespace hp {

namespace {

// The shot's flight as the physics runs it: 15 units a second, one step every 0.02 s.
constexpr float kSpeed = 15;
constexpr float kStep = 0.02f;
constexpr float kFrame = 1.0f / 60;
constexpr int kMaxSteps = 400;  // 8 s: a shot still flying then is popped as lost
// Inner faces of the side walls (at ±4.2, half a width of 0.25) less the shot's radius.
constexpr float kWallX = 4.2f - 0.25f - 0.3f;
constexpr float kBottom = -6;
// Contacts. Two circles of 0.3 meet at 0.6 apart, found at the moment they touch (the shot
// flies as a bullet); the physics stops them a hair short. The square sensors of 0.5 (a
// skin of 0.01 each) are found where a step ends, and told at the start of the next.
constexpr float kCircleContact = 0.59f;
constexpr float kBoxHalf = 0.25f + 0.01f;
constexpr float kShotRadius = 0.3f;
constexpr float kBugContact = 0.3f + 0.35f;
// A cell is a box of 0.67 × 0.58 the search circles are tested against.
constexpr float kCellHalfX = 0.335f, kCellHalfY = 0.29f;
constexpr float kBucket = 1;

// The earliest t in [0, 1] at which a + t (b − a) comes within r of c; none when it never does.
bool SegmentEnters(Vec2 a, Vec2 b, Vec2 c, float r, float& t) {
  const Vec2 d = b - a, f = a - c;
  const float A = Dot(d, d), B = 2 * Dot(f, d), C = Dot(f, f) - r * r;
  if (C <= 0) {
    t = 0;
    return true;
  }
  if (A < 1e-12f) return false;
  const float disc = B * B - 4 * A * C;
  if (disc < 0) return false;
  const float t0 = (-B - std::sqrt(disc)) / (2 * A);
  if (t0 < 0 || t0 > 1) return false;
  t = t0;
  return true;
}

// Whether the shot at p meets the sensors of a bubble at c: its circle or its own square
// against the bubble's square.
bool SensorsMeet(Vec2 p, Vec2 c) {
  const float dx = std::fabs(p.x - c.x), dy = std::fabs(p.y - c.y);
  if (dx <= 2 * kBoxHalf && dy <= 2 * kBoxHalf) return true;
  const float ox = std::max(dx - kBoxHalf, 0.0f), oy = std::max(dy - kBoxHalf, 0.0f);
  return ox * ox + oy * oy <= kShotRadius * kShotRadius;
}

bool CircleMeetsCell(Vec2 p, float r, Vec2 c) {
  const float ox = std::max(std::fabs(p.x - c.x) - kCellHalfX, 0.0f);
  const float oy = std::max(std::fabs(p.y - c.y) - kCellHalfY, 0.0f);
  return ox * ox + oy * oy <= r * r;
}

}  // namespace

std::vector<float> BotAimFan(int count) {
  std::vector<float> fan;
  fan.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) fan.push_back(-kBotMaxAim + 2 * kBotMaxAim * float(i) / float(count - 1));
  return fan;
}

Vec2 BotAimPoint(Vec2 launch, float angle) {
  const Vec2 d{std::sin(angle), std::cos(angle)};
  // As far up as y = 3 (below the top bar's controls), or to just inside a wall.
  float reach = (3 - launch.y) / d.y;
  if (std::fabs(d.x) > 1e-6f) reach = std::min(reach, 3.9f / std::fabs(d.x));
  return launch + d * reach;
}

BotFlight::BotFlight(const BotBoard& board) : board_(board) {
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  auto grow = [&](Vec2 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  };
  for (const BotBubble& b : board.bubbles) grow(b.at);
  for (const BotCell& c : board.cells) grow(c.at);
  if (lo.x > hi.x) return;
  low_ = lo - Vec2{2, 2};
  columns_ = int((hi.x - low_.x) / kBucket) + 3;
  rows_ = int((hi.y - low_.y) / kBucket) + 3;
  bubbleBuckets_.assign(std::size_t(columns_ * rows_), {});
  cellBuckets_.assign(std::size_t(columns_ * rows_), {});
  auto spread = [&](std::vector<std::vector<int>>& into, Vec2 p, int index) {
    const int cx = int((p.x - low_.x) / kBucket), cy = int((p.y - low_.y) / kBucket);
    for (int y = cy - 1; y <= cy + 1; ++y)
      for (int x = cx - 1; x <= cx + 1; ++x)
        if (x >= 0 && y >= 0 && x < columns_ && y < rows_) into[std::size_t(y * columns_ + x)].push_back(index);
  };
  for (std::size_t i = 0; i < board.bubbles.size(); ++i) spread(bubbleBuckets_, board.bubbles[i].at, int(i));
  for (std::size_t i = 0; i < board.cells.size(); ++i) spread(cellBuckets_, board.cells[i].at, int(i));
}

int BotFlight::Key(Vec2 p) const {
  const int x = int(std::floor((p.x - low_.x) / kBucket)), y = int(std::floor((p.y - low_.y) / kBucket));
  if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return -1;
  return y * columns_ + x;
}

const std::vector<int>& BotFlight::Near(Vec2 p) const {
  const int k = Key(p);
  return k < 0 ? empty_ : bubbleBuckets_[std::size_t(k)];
}

const std::vector<int>& BotFlight::CellsNear(Vec2 p) const {
  const int k = Key(p);
  return k < 0 ? empty_ : cellBuckets_[std::size_t(k)];
}

int BotFlight::SearchCell(Vec2 stop, float angle) const {
  // As the shot's search: the circle of 0.1, then a wider one, growing by 0.2 a pass; the
  // free cell standing highest on screen wins, the later one on a tie.
  const float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
  auto screenY = [&](Vec2 p) { return p.x * s + p.y * c; };
  std::vector<int> wide;
  for (float radius = 0.2f; radius <= 3.0001f; radius += 0.2f) {
    for (float r : {0.1f, radius}) {
      int best = -1;
      float bestY = -1e30f;
      const std::vector<int>* candidates = &CellsNear(stop);
      if (r > 0.6f) {
        wide.clear();
        for (std::size_t i = 0; i < board_.cells.size(); ++i) wide.push_back(int(i));
        candidates = &wide;
      }
      for (int i : *candidates) {
        const BotCell& cell = board_.cells[std::size_t(i)];
        if (!cell.free || !CircleMeetsCell(stop, r, cell.at)) continue;
        const float y = screenY(cell.at);
        if (y >= bestY) {
          bestY = y;
          best = i;
        }
      }
      if (best >= 0) return best;
    }
  }
  return -1;
}

BotLanding BotFlight::Predict(Vec2 toward) const {
  BotLanding out;
  const BotBoard& b = board_;
  Vec2 p = b.launch;
  Vec2 v = Normalized(toward - p) * kSpeed;
  if (Length(v) == 0) return out;
  bool touchedTop = false;
  const bool wheel = b.mode == ModeGame::Rounded;
  // The wheel eases on towards its last turn: the same share of what is left every frame.
  auto angleAt = [&](float t) {
    if (!wheel || b.turnLeft == 0) return b.angle;
    return b.angle + b.turnLeft * (1 - std::pow(1 - kFrame, t / kFrame));
  };
  auto toField = [&](Vec2 w, float angle) { return Rotated(w - b.origin, -angle); };
  const float ceiling = b.topBorderY - kShotRadius;
  int sensed = -1;
  for (int step = 0; step < kMaxSteps; ++step) {
    const float angle = angleAt(float(step + 1) * kStep);
    float left = 1;  // of this step's travel
    while (left > 0) {
      Vec2 q = p + v * (kStep * left);
      bool mirrored = false;
      if (q.x > kWallX) {
        q.x = 2 * kWallX - q.x;
        mirrored = true;
      } else if (q.x < -kWallX) {
        q.x = -2 * kWallX - q.x;
        mirrored = true;
      }
      const Vec2 fa = toField(p, angle), fb = toField(q, angle);
      // The first thing the step's path comes into touch with.
      float firstT = 2;
      int hit = -1;
      for (int i : Near(fb)) {
        float t = 0;
        if (SegmentEnters(fa, fb, b.bubbles[std::size_t(i)].at, kCircleContact, t) && t < firstT) {
          firstT = t;
          hit = i;
        }
      }
      int bug = -1;
      for (std::size_t i = 0; i < b.bugs.size(); ++i) {
        float t = 0;
        if (SegmentEnters(p, q, b.bugs[i], kBugContact, t) && t < firstT) {
          firstT = t;
          bug = int(i);
        }
      }
      // The top bar stops a shot of a hanging field and sends a wheel's shot back down.
      bool rebounds = false;
      if (q.y >= ceiling && v.y > 0) {
        const float t = std::clamp((ceiling - p.y) / (q.y - p.y), 0.0f, 1.0f);
        if (t < firstT) {
          firstT = t;
          bug = -1;
          if (wheel)
            rebounds = true;
          else
            hit = -2;
        }
      }
      // A seated bug is solid and springy: where the shot ends up after it is beyond a fair
      // prediction, and a player does not count on it.
      if (bug >= 0) {
        out.end = BotLanding::End::kUnsure;
        return out;
      }
      if (rebounds) {
        // The physics spends the rest of the step on the contact.
        p = p + (q - p) * firstT;
        v.y = -v.y;
        ++out.wallHits;
        touchedTop = true;
        left = 0;
        continue;
      }
      if (mirrored) {
        v.x = -v.x;
        ++out.wallHits;
      }
      Vec2 stop;
      if (hit >= 0) {
        // The physics meets the bubble and spends the rest of the step sliding round it,
        // along its surface; the stop comes after the step.
        stop = fa + (fb - fa) * firstT;
        const Vec2 n = Normalized(stop - b.bubbles[std::size_t(hit)].at);
        const Vec2 along = (fb - fa) - n * Dot(fb - fa, n);
        Vec2 slideEnd = stop + along * (1 - firstT);
        float slideT = 2;
        for (int i : Near(slideEnd)) {
          float t = 0;
          if (i != hit && SegmentEnters(stop, slideEnd, b.bubbles[std::size_t(i)].at, kCircleContact, t) && t < slideT)
            slideT = t;
        }
        if (slideT <= 1) slideEnd = stop + (slideEnd - stop) * slideT;
        // Wedged between the bar and the bubble, it cannot slide at all.
        if ((b.origin + Rotated(slideEnd, angle)).y <= ceiling) stop = slideEnd;
      } else if (hit == -2) {
        // Against the bar it slides sideways for the rest of the step.
        stop = fa + (fb - fa) * firstT;
        stop.x += (fb.x - fa.x) * (1 - firstT);
      } else if (sensed >= 0) {
        // A sensor met at the end of the last step is told at the start of this one, so
        // the shot makes this step's move before it stops.
        hit = sensed;
        stop = fb;
      } else {
        for (int i : Near(fb))
          if (SensorsMeet(fb, b.bubbles[std::size_t(i)].at)) {
            sensed = i;
            break;
          }
      }
      if (hit != -1) {
        out.stop = stop;
        out.cell = SearchCell(stop, angle);
        out.end = out.cell < 0 ? BotLanding::End::kLost : BotLanding::End::kCell;
        if (hit >= 0 && b.bubbles[std::size_t(hit)].kind == BotBubbleKind::kHole) out.end = BotLanding::End::kSwallowed;
        return out;
      }
      p = q;
      left = 0;
    }
    if (wheel && !touchedTop && p.y >= b.wheelTopY && v.y > 0) {
      touchedTop = true;
      v.y = -v.y;
    }
    if (p.y <= kBottom && v.y < 0) return out;
  }
  return out;
}

}  // namespace hp
