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
  auto boxAround = [reach](Vec2 c) { return b2AABB{ToB2(c - Vec2{reach, reach}), ToB2(c + Vec2{reach, reach})}; };
  b2AABB span;
  bool any = false;
  for (const Vec2 c : centers) {
    if (!usable || !Finite(c)) continue;
    if (!any) span = boxAround(c); else span.Combine(boxAround(c));
    any = true;
  }
  if (!any) {
    starts.assign(centers.size() + 1, 0);
    return;
  }
  // One sync and one settling for the whole batch; each circle is then a look into Box2D's tree.
  const Settled settled = deferral.Settle(mask, span);
  FixtureCollector q;
  for (const Vec2 c : centers) {
    if (usable && Finite(c)) {
      const b2Transform at(ToB2(c), b2Rot(0.0f));
      q.found.clear();
      QueryShapes(settled, q, boxAround(c));
      const std::size_t first = hits.size();
      for (b2Fixture* f : q.found) {
        Collider2D* k = ColliderOf(f);
        if (InMask(mask, *k) && NearBox(f->GetAABB(0), at.p, reach) && CircleMeets(*f, at, radius)) hits.push_back(k);
      }
      const auto from = hits.begin() + std::ptrdiff_t(first);
      std::sort(from, hits.end(), [](const Collider2D* x, const Collider2D* y) { return x->serial() < y->serial(); });
      hits.erase(std::unique(from, hits.end()), hits.end());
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
