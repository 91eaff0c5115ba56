/*
 * Holds back the moves and the creation of static bodies and passes them to Box2D once a query box
 * or a moving body comes near. DeferPose and DeferBody mark a record as waiting, work out its
 * reach box and list it under its object's layer. Both Settle overloads go through CatchUp, which
 * picks the listed records whose reach overlaps the box, then applies the pose or has the host
 * build the body. Forget clears the mark but leaves the record listed until a later CatchUp sweeps
 * it out, so being listed and waiting are separate states.
 */
#include "platform/static_deferral.h"

#include <box2d/b2_body.h>
#include <box2d/b2_settings.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/box2d_bridge.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/physics_record.h"

namespace hp {

namespace {

const b2AABB kEverywhere{b2Vec2(-FLT_MAX, -FLT_MAX), b2Vec2(FLT_MAX, FLT_MAX)};

}  // namespace

Settled StaticDeferral::Settle(std::uint32_t mask, const b2AABB& box) {
  CatchUp(mask, box);
  return Settled(box, false);
}

Settled StaticDeferral::Settle(std::span<BodyRecord* const> movers, const std::array<std::uint32_t, 32>& layerMeets,
                               bool worldChanged) {
  const Settled settled(kEverywhere, true);
  const std::uint32_t waiting = WaitingLayers(~0u);
  if (!waiting) return settled;
  if (!waitedSinceLook_ && !worldChanged) return settled;
  waitedSinceLook_ = false;
  for (BodyRecord* r : movers) {
    b2Body* b = r->body;
    const std::uint32_t meets = layerMeets[std::size_t(r->layer)] & waiting;
    if (!b || b->GetType() == b2_staticBody || !b->GetFixtureList() || !meets) continue;
    b2AABB around = b->GetFixtureList()->GetAABB(0);
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) around.Combine(f->GetAABB(0));
    // A turn about the centre of mass can bring the farthest corner round to any side, so the box
    // grows to hold the circle through that corner: dx 3 and dy 4 give a radius of 5.
    const b2Vec2 c = b->GetWorldCenter();
    const float dx = std::max(c.x - around.lowerBound.x, around.upperBound.x - c.x);
    const float dy = std::max(c.y - around.lowerBound.y, around.upperBound.y - c.y);
    const float turn = std::sqrt(dx * dx + dy * dy);
    around.Combine(b2AABB{c - b2Vec2(turn, turn), c + b2Vec2(turn, turn)});
    const float margin = b2_maxTranslation + 1.0f;
    around.lowerBound -= b2Vec2(margin, margin);
    around.upperBound += b2Vec2(margin, margin);
    CatchUp(meets, around);
  }
  return settled;
}

void StaticDeferral::DeferPose(BodyRecord& r, b2Vec2 at, float angle) {
  StaticDeferral::Entry& e = r.deferred;
  if (!enabled_) {
    e.pos = at;
    e.angle = angle;
    return Apply(r);
  }
  waitedSinceLook_ = true;  // where it would be moved
  // Measured when the pose starts waiting. Box2D's own placement stays put while it waits, so
  // later poses reuse the measurement. The body must already be built.
  if (e.waiting != Waiting::kPose) {
    SetWaiting(r, Waiting::kPose);
    MeasureInBox2d(r);
  }
  e.pos = at;
  e.angle = angle;
  const b2Vec2 turn(e.turnRadius, e.turnRadius);
  // Starts again from where Box2D has the shapes, so skipped poses do not widen the reach: held at
  // x = 0, moved to 5 and then to 1, it covers 0 and 1 but not 5. The old place must stay in, or a
  // query there would hit a shape that has left.
  e.reach = e.inBox2d;
  e.reach.Combine(b2AABB{at - turn, at + turn});
}

bool StaticDeferral::DeferBody(BodyRecord& r) {
  if (!enabled_) return false;
  SetWaiting(r, Waiting::kBody);
  const GameObject& g = *r.object;
  const Vec3 scale = g.lossyScale();
  const float grow = std::max(std::abs(scale.x), std::abs(scale.y));
  // The farthest an enabled collider gets from the object's position. Rotation is not read, so a
  // box counts with half its diagonal, which holds at any angle: 3 by 4 at scale 1 gives 2.5 plus
  // kMinHalfExtent.
  float extent = 0;
  for (Collider2D* c : r.colliders) {
    if (!c->isActiveAndEnabled()) continue;
    float shape = 0;
    if (const auto* cc = ComponentAs<CircleCollider2D>(c)) shape = std::abs(cc->radius()) * grow;
    if (const auto* bc = ComponentAs<BoxCollider2D>(c)) {
      const Vec2 size = bc->size();
      shape = Length(Vec2{std::abs(size.x * scale.x), std::abs(size.y * scale.y)}) * 0.5f + kMinHalfExtent;
    }
    extent = std::max(extent, Length(ScaledOffset(c->offset(), scale)) + shape);
  }
  // Slack for rounding: a reach slightly too large builds a body early, one too small would let a
  // query miss it.
  const float e = extent * 1.0001f + 1e-3f;
  const b2Vec2 at = ToB2(g.position().xy());
  r.deferred.reach = b2AABB{at - b2Vec2(e, e), at + b2Vec2(e, e)};
  // A shape beyond any number is built at once, where Box2D can judge it.
  if (!std::isfinite(e) || !at.IsValid()) r.deferred.reach = kEverywhere;
  return true;
}

void StaticDeferral::ShapesChanged(BodyRecord& r) {
  if (r.deferred.waiting != Waiting::kPose) return;
  // DeferPose does not measure again for a pose already waiting, so this comes first; the second
  // call then rebuilds the reach from the new turn radius.
  MeasureInBox2d(r);
  DeferPose(r, r.deferred.pos, r.deferred.angle);
}

void StaticDeferral::ApplyPose(BodyRecord& r) {
  if (r.deferred.waiting == Waiting::kPose) Apply(r);
}

void StaticDeferral::Forget(BodyRecord& r) const { r.deferred.waiting = Waiting::kNothing; }

// The lists hold plain pointers, so a record going away must leave its list at once rather than
// wait for the sweep.
void StaticDeferral::Drop(BodyRecord& r) { Unlist(r); }

void StaticDeferral::Relist(BodyRecord& r) {
  if (r.deferred.waiting != Waiting::kNothing) List(r);
}

b2Vec2 StaticDeferral::PositionToTell(const BodyRecord& r) {
  return r.deferred.waiting == Waiting::kPose ? r.deferred.pos : r.body->GetPosition();
}

float StaticDeferral::AngleToTell(const BodyRecord& r) {
  return r.deferred.waiting == Waiting::kPose ? r.deferred.angle : r.body->GetAngle();
}

bool StaticDeferral::WaitsForBody(const BodyRecord& r) { return r.deferred.waiting == Waiting::kBody; }

std::size_t StaticDeferral::UnbuiltBodies() const {
  std::size_t n = 0;
  for (const auto& list : waitingByLayer_)
    for (const BodyRecord* r : list) n += WaitsForBody(*r);
  return n;
}

void StaticDeferral::SetWaiting(BodyRecord& r, Waiting what) {
  waitedSinceLook_ = true;
  r.deferred.waiting = what;
  List(r);
}

// Keeps a waiting record in the list of its object's layer.
void StaticDeferral::List(BodyRecord& r) {
  const int layer = r.object->layer();
  // A record is in one list at most, the one listLayer names. One forgotten but not yet swept out
  // is still listed, and waiting again must not add it twice.
  if (r.deferred.listLayer == layer) return;
  Unlist(r);
  r.deferred.listLayer = layer;
  waitingByLayer_[std::size_t(layer)].push_back(&r);
}

void StaticDeferral::Unlist(BodyRecord& r) {
  if (r.deferred.listLayer < 0) return;
  auto& list = waitingByLayer_[std::size_t(r.deferred.listLayer)];
  // The find cannot miss as long as listLayer is set and cleared together with the list itself.
  list.erase(std::find(list.begin(), list.end(), &r));
  r.deferred.listLayer = -1;
}

// The layers of `mask` with a record waiting in their list.
std::uint32_t StaticDeferral::WaitingLayers(std::uint32_t mask) const {
  // Forgotten records still in a list count too, so a set bit means a list worth sweeping, not
  // that something surely waits.
  std::uint32_t out = 0;
  for (std::size_t i = 0; i < waitingByLayer_.size(); ++i)
    if (((mask >> i) & 1u) && !waitingByLayer_[i].empty()) out |= 1u << i;
  return out;
}

void StaticDeferral::MeasureInBox2d(BodyRecord& r) const {
  Entry& e = r.deferred;
  const b2Vec2 o = r.body->GetPosition();
  // Starting from the origin gives a body without fixtures a point for a box. The radius is taken
  // from the origin, not the centre of mass, because SetTransform places and turns the body about
  // it.
  e.inBox2d = b2AABB{o, o};
  for (const b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext()) e.inBox2d.Combine(f->GetAABB(0));
  const b2AABB& b = e.inBox2d;
  const float dx = std::max(o.x - b.lowerBound.x, b.upperBound.x - o.x);
  const float dy = std::max(o.y - b.lowerBound.y, b.upperBound.y - o.y);
  e.turnRadius = std::sqrt(dx * dx + dy * dy) * 1.0001f + 1e-4f;
}

void StaticDeferral::CatchUp(std::uint32_t mask, const b2AABB& box) {
  const std::uint32_t layers = WaitingLayers(mask);
  if (!layers) return;
  due_.clear();
  for (std::size_t i = 0; i < waitingByLayer_.size(); ++i) {
    if (!((layers >> i) & 1u)) continue;
    // One pass drops those no longer waiting and picks the due.
    std::erase_if(waitingByLayer_[i], [&](BodyRecord* r) {
      if (r->deferred.waiting == Waiting::kNothing) {
        r->deferred.listLayer = -1;
        return true;
      }
      if (b2TestOverlap(r->deferred.reach, box)) due_.push_back(r);
      return false;
    });
  }
  if (due_.empty()) return;
  // Collected layer by layer, so sorted to make the order independent of layers. The host calls
  // below must not lead back into CatchUp, which would clear due_ while it is being walked.
  std::sort(due_.begin(), due_.end(), [](const BodyRecord* a, const BodyRecord* b) { return a->seq < b->seq; });
  for (BodyRecord* r : due_) {
    if (r->deferred.waiting == Waiting::kPose) {
      Apply(*r);
    } else {
      Forget(*r);
      host_.BuildWaitingBody(*r);
    }
  }
}

void StaticDeferral::Apply(BodyRecord& r) {
  // Clears the mark alone; pos and angle stay in the entry for the lines below.
  Forget(r);
  // Back where Box2D has it (a wobble ended where it began): nothing to tell.
  if (SameBits(r.deferred.pos, r.body->GetPosition()) && SameBits(r.deferred.angle, r.body->GetAngle())) return;
  r.body->SetTransform(r.deferred.pos, r.deferred.angle);
  host_.PlacedBody();
}

}  // namespace hp
