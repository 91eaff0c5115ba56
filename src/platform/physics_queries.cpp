// Circle and segment queries, each settling the box it reads before Box2D is asked.
#include <algorithm>
#include <cmath>

#include "platform/box2d_bridge.h"
#include "platform/check.h"
#include "platform/engine.h"
#include "platform/physics_adapter.h"

namespace hp {

namespace {

// Far above the distance under which Box2D's shape tests call shapes touching (10 epsilon).
constexpr float kTestMargin = 0.01f;

bool InMask(std::uint32_t mask, const Collider2D& c) { return (mask >> c.gameObject().layer()) & 1u; }

struct FixtureCollector final : b2QueryCallback {
  std::vector<b2Fixture*> found;
  bool ReportFixture(b2Fixture* fixture) override {
    found.push_back(fixture);
    return true;
  }
};

// The shape tests count shapes a hair apart as touching: a box widened far above that hair
// holds every shape a test could find.
b2AABB Widened(const b2AABB& box) {
  const b2Vec2 hair(kTestMargin, kTestMargin);
  return {box.lowerBound - hair, box.upperBound + hair};
}

// Whether a box comes within `reach` of a point: a cheap first test before the exact one.
bool NearBox(const b2AABB& box, b2Vec2 p, float reach) {
  const float dx = std::max({box.lowerBound.x - p.x, 0.0f, p.x - box.upperBound.x});
  const float dy = std::max({box.lowerBound.y - p.y, 0.0f, p.y - box.upperBound.y});
  return dx * dx + dy * dy <= reach * reach;
}

// The circle test of the circle queries, on a shape already found near it.
bool CircleMeets(b2Fixture& f, const b2Transform& at, float radius) {
  // Polygons carry a skin; shrinking the probe by it makes the test exact.
  b2CircleShape probe;
  const b2Shape& shape = *f.GetShape();
  const float skin = shape.GetType() == b2Shape::e_polygon ? shape.m_radius : 0.0f;
  probe.m_radius = std::max(0.0f, radius - skin);
  return b2TestOverlap(&probe, 0, &shape, 0, at, f.GetBody()->GetTransform());
}

constexpr const char* kUnsettledRead = "physics: Box2D read outside the box settled for it";

}  // namespace

void PhysicsWorld::Impl::QueryShapes(const Settled& settled, b2QueryCallback& found, const b2AABB& box) {
  HP_REQUIRE(engine.log(), settled.Covers(box), kUnsettledRead, CallSite{});
  world.QueryAABB(&found, box);
}

void PhysicsWorld::Impl::CastRay(const Settled& settled, b2RayCastCallback& hit, b2Vec2 from, b2Vec2 to) {
  HP_REQUIRE(engine.log(), settled.Covers(b2AABB{b2Min(from, to), b2Max(from, to)}), kUnsettledRead, CallSite{});
  world.RayCast(&hit, from, to);
}

std::vector<Collider2D*> PhysicsWorld::Impl::OverlapCircle(Vec2 center, float radius, std::uint32_t mask) {
  Sync();
  std::vector<Collider2D*> out;
  if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return out;
  FixtureCollector q;
  b2AABB box;
  box.lowerBound = ToB2(center - Vec2{radius, radius});
  box.upperBound = ToB2(center + Vec2{radius, radius});
  const Settled settled = deferral.Settle(mask, Widened(box));
  QueryShapes(settled, q, box);
  const b2Transform at(ToB2(center), b2Rot(0.0f));
  for (b2Fixture* f : q.found) {
    Collider2D* c = ColliderOf(f);
    if (InMask(mask, *c) && NearBox(f->GetAABB(0), at.p, radius + kTestMargin) && CircleMeets(*f, at, radius))
      out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) { return a->serial() < b->serial(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void PhysicsWorld::Impl::OverlapCircles(std::span<const Vec2> centers, float radius, std::uint32_t mask,
                                        std::vector<Collider2D*>& hits, std::vector<std::size_t>& starts) {
  Sync();
  hits.clear();
  starts.assign(1, 0);
  const bool usable = radius >= 0 && std::isfinite(radius);
  const float reach = radius + kTestMargin;
  b2AABB span;
  bool any = false;
  for (const Vec2 c : centers) {
    if (!usable || !Finite(c)) continue;
    const b2AABB box{ToB2(c - Vec2{reach, reach}), ToB2(c + Vec2{reach, reach})};
    if (!any) span = box; else span.Combine(box);
    any = true;
  }
  if (!any) {
    starts.assign(centers.size() + 1, 0);
    return;
  }
  deferral.Settle(mask, span);

  // The shapes that may answer, in serial order, sorted into square cells over the span.
  struct Shape {
    Collider2D* collider;
    b2Fixture* fixture;
    b2AABB box;
  };
  std::vector<Shape> shapes;
  for (Collider2D* c : colliders) {
    auto* f = static_cast<b2Fixture*>(c->fixture_);
    if (f && InMask(mask, *c) && b2TestOverlap(f->GetAABB(0), span)) shapes.push_back({c, f, f->GetAABB(0)});
  }
  const float side = std::max(1.0f, 2 * reach);
  const int nx = int(std::clamp(std::ceil((span.upperBound.x - span.lowerBound.x) / side), 1.0f, 256.0f));
  const int ny = int(std::clamp(std::ceil((span.upperBound.y - span.lowerBound.y) / side), 1.0f, 256.0f));
  // The cell of a coordinate, clamped into the grid (truncation floors what is positive).
  auto cellOf = [side](float v, float from, int count) {
    const float at = (v - from) / side;
    return !(at > 0) ? 0 : at >= float(count - 1) ? count - 1 : int(at);
  };
  auto column = [&](float x) { return cellOf(x, span.lowerBound.x, nx); };
  auto row = [&](float y) { return cellOf(y, span.lowerBound.y, ny); };
  std::vector<std::size_t> cellStart(std::size_t(nx * ny) + 1, 0);
  auto eachCell = [&](const b2AABB& b, auto&& visit) {
    for (int y = row(b.lowerBound.y); y <= row(b.upperBound.y); ++y)
      for (int x = column(b.lowerBound.x); x <= column(b.upperBound.x); ++x) visit(std::size_t(y * nx + x));
  };
  for (const Shape& sh : shapes) eachCell(sh.box, [&](std::size_t k) { ++cellStart[k + 1]; });
  for (std::size_t k = 1; k < cellStart.size(); ++k) cellStart[k] += cellStart[k - 1];
  std::vector<std::uint32_t> inCell(cellStart.back());
  std::vector<std::size_t> fill(cellStart.begin(), cellStart.end() - 1);
  for (std::uint32_t i = 0; i < shapes.size(); ++i) eachCell(shapes[i].box, [&](std::size_t k) { inCell[fill[k]++] = i; });

  std::vector<std::uint32_t> seenBy(shapes.size(), 0);
  std::vector<std::uint32_t> found;
  for (std::size_t q = 0; q < centers.size(); ++q) {
    const Vec2 c = centers[q];
    if (usable && Finite(c)) {
      const b2AABB box{ToB2(c - Vec2{reach, reach}), ToB2(c + Vec2{reach, reach})};
      const b2Transform at(ToB2(c), b2Rot(0.0f));
      found.clear();
      eachCell(box, [&](std::size_t k) {
        for (std::size_t j = cellStart[k]; j < cellStart[k + 1]; ++j) {
          const std::uint32_t i = inCell[j];
          if (seenBy[i] == q + 1) continue;
          seenBy[i] = std::uint32_t(q + 1);
          if (NearBox(shapes[i].box, at.p, reach) && CircleMeets(*shapes[i].fixture, at, radius)) found.push_back(i);
        }
      });
      std::sort(found.begin(), found.end());
      for (const std::uint32_t i : found) hits.push_back(shapes[i].collider);
    }
    starts.push_back(hits.size());
  }
}

std::vector<RaycastHit2D> PhysicsWorld::Impl::Linecast(Vec2 from, Vec2 to, std::uint32_t mask) {
  Sync();
  std::vector<RaycastHit2D> hits;
  if (!Finite(from) || !Finite(to)) return hits;
  const Settled settled = deferral.Settle(mask, Widened(b2AABB{b2Min(ToB2(from), ToB2(to)), b2Max(ToB2(from), ToB2(to))}));
  const float length = Distance(from, to);
  const Vec2 dir = length > 0 ? (to - from) / length : Vec2{};

  // Shapes holding the start are crossed too, at its very beginning.
  FixtureCollector q;
  QueryShapes(settled, q, b2AABB{ToB2(from), ToB2(from)});
  for (b2Fixture* f : q.found)
    if (InMask(mask, *ColliderOf(f)) && f->TestPoint(ToB2(from)))
      hits.push_back({ColliderOf(f), from, -dir, 0.0f, 0.0f});

  if (length > 0) {
    struct Ray final : b2RayCastCallback {
      std::vector<RaycastHit2D>* hits;
      std::uint32_t mask;
      float length;
      float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* c = ColliderOf(f);
        if (!InMask(mask, *c)) return -1;  // ignore it, go on
        hits->push_back({c, FromB2(point), FromB2(normal), fraction, fraction * length});
        return 1;  // keep the whole segment: every hit counts
      }
    } ray;
    ray.hits = &hits;
    ray.mask = mask;
    ray.length = length;
    CastRay(settled, ray, ToB2(from), ToB2(to));
  }

  // One hit per collider, the nearest.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    return a.collider->serial() != b.collider->serial() ? a.collider->serial() < b.collider->serial()
                                                      : a.fraction < b.fraction;
  });
  hits.erase(std::unique(hits.begin(), hits.end(),
                         [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.collider == b.collider; }),
             hits.end());
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
  return hits;
}

}  // namespace hp
