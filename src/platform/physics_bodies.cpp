// Box2D bodies and shapes made, changed and placed from their objects' components.
#include <algorithm>
#include <cmath>

#include "platform/box2d_bridge.h"
#include "platform/physics_adapter.h"

namespace hp {

// A rigidbody that loses its body keeps its velocity for when it gets one again.
void PhysicsWorld::Impl::Unlink(BodyRecord& r) {
  Rigidbody2D* rb = r.rigidbody;
  if (!rb || !rb->body_) return;
  const b2Body* b = static_cast<b2Body*>(rb->body_);
  rb->pendingVelocity_ = FromB2(b->GetLinearVelocity());
  rb->hasPendingVelocity_ = true;
  rb->pendingAngular_ = b->GetAngularVelocity() * kRadToDeg;
  rb->hasPendingAngular_ = true;
  rb->body_ = nullptr;
}

void PhysicsWorld::Impl::DestroyBody(BodyRecord& r) {
  deferral.Forget(r);
  Unlink(r);
  for (Collider2D* c : r.colliders) c->fixture_ = nullptr;
  world.DestroyBody(r.body);
  r.body = nullptr;
  r.lazy = false;
  straysStale = true;
}

void PhysicsWorld::Impl::DestroyFixture(BodyRecord& r, Collider2D& c) {
  r.body->DestroyFixture(static_cast<b2Fixture*>(c.fixture_));
  c.fixture_ = nullptr;
  r.massDirty = true;
  deferral.ShapesChanged(r);
}

void PhysicsWorld::Impl::CreateFixture(BodyRecord& r, Collider2D& c) {
  // A shape beyond any number is refused, and tried again at the next sync: its values or
  // its object's scale may be mended by then.
  const Vec2 offset = ScaledOffset(c.offset(), r.scale);
  if (!Finite(offset)) return Restructured(r);
  b2CircleShape circle;
  b2PolygonShape box;
  b2FixtureDef fd;
  if (const auto* cc = ComponentAs<CircleCollider2D>(&c)) {
    circle.m_p = ToB2(offset);
    circle.m_radius = std::abs(cc->radius()) * std::max(std::abs(r.scale.x), std::abs(r.scale.y));
    if (!std::isfinite(circle.m_radius)) return Restructured(r);
    fd.shape = &circle;
  } else if (const auto* bc = ComponentAs<BoxCollider2D>(&c)) {
    const float hx = std::max(std::abs(bc->size().x * r.scale.x) * 0.5f, kMinHalfExtent);
    const float hy = std::max(std::abs(bc->size().y * r.scale.y) * 0.5f, kMinHalfExtent);
    if (!std::isfinite(hx) || !std::isfinite(hy)) return Restructured(r);
    box.SetAsBox(hx, hy, ToB2(offset), 0.0f);
    fd.shape = &box;
  } else {
    return;  // a bare Collider2D has no shape
  }
  fd.isSensor = c.isTrigger();
  fd.friction = std::max(0.0f, c.material().friction);
  fd.restitution = std::max(0.0f, c.material().bounciness);
  // Box2D mixes thresholds by their minimum: a bouncy shape rebounds at any speed.
  if (fd.restitution > 0) fd.restitutionThreshold = 0;
  fd.density = 1;
  fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
  c.fixture_ = r.body->CreateFixture(&fd);
  deferral.ShapesChanged(r);
  touchedSinceStep = true;
  c.dirty_ = false;
  r.massDirty = true;
}

// The rigidbody's mass spread over its shapes.
void PhysicsWorld::Impl::ApplyMass(BodyRecord& r) {
  float area = 0;
  for (b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext()) {
    b2MassData md;
    f->GetShape()->ComputeMass(&md, 1.0f);
    area += md.mass;
  }
  const float mass = r.rigidbody ? r.rigidbody->mass : 1.0f;
  const float density = area > 0 && mass > 0 ? mass / area : 1.0f;
  for (b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext()) f->SetDensity(density);
  r.body->ResetMassData();
  if (area <= 0 && mass > 0) {
    // A body without shapes still weighs what its rigidbody says.
    b2MassData md;
    md.mass = mass;
    md.center.SetZero();
    md.I = 0;
    r.body->SetMassData(&md);
  }
  r.massDirty = false;
}

void PhysicsWorld::Impl::ApplyRigidbody(BodyRecord& r, Rigidbody2D& rb) {
  b2Body& b = *r.body;
  b.SetGravityScale(rb.gravityScale);
  b.SetLinearDamping(std::max(0.0f, rb.linearDrag));
  b.SetBullet(rb.bullet);
  if (b.IsFixedRotation() != rb.fixedRotation) {
    b.SetFixedRotation(rb.fixedRotation);
    r.massDirty = true;
  }
  if (rb.mass != r.mass) {
    r.mass = rb.mass;
    r.massDirty = true;
  }
  if (rb.hasPendingVelocity_) b.SetLinearVelocity(ToB2(rb.pendingVelocity_));
  if (rb.hasPendingAngular_) b.SetAngularVelocity(rb.pendingAngular_ * kDegToRad);
  rb.hasPendingVelocity_ = rb.hasPendingAngular_ = false;
  rb.dirty_ = false;
  rb.body_ = &b;
}

void PhysicsWorld::Impl::Place(BodyRecord& r, std::uint64_t stamp, const GameObject::WorldPose& w) {
  const b2Vec2 at = ToB2(w.position.xy());
  // Unturned, the angle comes out +0 (the arc tangent of +0 over 1), the usual case.
  const float angle = SameBits(w.rotation, Quat{}) ? 0.0f : w.rotation.ZDegrees() * kDegToRad;
  if (r.body->GetType() == b2_staticBody) {
    deferral.DeferPose(r, at, angle);
  } else {
    r.body->SetTransform(at, angle);
    placedSinceStep = true;
  }
  Remember(r, stamp, w.poseStamp);
  r.poseFromObject = true;
}

void PhysicsWorld::Impl::Remember(BodyRecord& r, std::uint64_t stamp) { Remember(r, stamp, r.object->PoseStamp()); }

void PhysicsWorld::Impl::Remember(BodyRecord& r, std::uint64_t stamp, std::uint64_t poseStamp) {
  r.stamp = stamp;
  r.poseStamp = poseStamp;
  r.parent = r.object->parentPtr();
  r.writtenPos = StaticDeferral::PositionToTell(r);
  r.writtenAngle = StaticDeferral::AngleToTell(r);
}

void PhysicsWorld::Impl::SyncBody(BodyRecord& r, bool structural, bool refilterAll) {
  GameObject& g = *r.object;
  Rigidbody2D* rb = r.rigidbody;
  const std::uint64_t stamp = g.TransformStamp();
  // Moved or on another layer, a body still waiting only changes where it would be.
  if (StaticDeferral::WaitsForBody(r) && !structural && !refilterAll) {
    deferral.DeferBody(r);
    return;
  }
  // Every query syncs: a static shape that nothing touched must cost next to nothing.
  if (!structural && !refilterAll && !rb && r.body && g.layer() == r.layer && g.parentPtr() == r.parent &&
      std::none_of(r.colliders.begin(), r.colliders.end(),
                   [](const Collider2D* c) { return c->dirty_ && c->fixture_; })) {
    if (!r.lazy && stamp == r.stamp) return;
    // Only values set again to what they were since the body was placed from its object:
    // the pose would come out bit for bit the same.
    if (r.lazy && g.PoseStamp() == r.poseStamp) return;
  }
  // Outside structural changes, a shape is wanted exactly when it has a fixture.
  const bool moving = rb && (structural ? rb->isActiveAndEnabled() : rb->body_ != nullptr);
  bool anyWanted = false;
  for (const Collider2D* c : r.colliders)
    if (structural ? c->isActiveAndEnabled() : c->fixture_ != nullptr) anyWanted = true;
  if (!moving && !anyWanted) {
    deferral.Forget(r);
    if (r.body) DestroyBody(r);
    return;
  }
  if (!moving) Unlink(r);

  const b2BodyType type = moving ? TypeFor(rb->bodyType) : b2_staticBody;
  bool moved = Moved(r, stamp) || g.parentPtr() != r.parent;
  bool rebuild = false;
  GameObject::WorldPose pose{};
  if (!r.body && !moving && !building && deferral.DeferBody(r)) return;
  if (!r.body) {
    deferral.Forget(r);
    b2BodyDef bd;
    bd.type = type;
    bd.position = ToB2(g.position().xy());
    bd.angle = g.rotation().ZDegrees() * kDegToRad;
    r.body = world.CreateBody(&bd);
    touchedSinceStep = true;
    r.massDirty = true;
    Remember(r, stamp);
    r.poseFromObject = true;
    r.scale = g.lossyScale();
    moved = false;
  } else {
    if (r.body->GetType() != type) {
      deferral.ApplyPose(r);
      r.body->SetType(type);
      touchedSinceStep = true;
      r.massDirty = true;
    }
    if (moved) {
      pose = g.worldPose();
      const Vec3 s = pose.scale;
      if (s.x != r.scale.x || s.y != r.scale.y) {
        r.scale = s;
        rebuild = true;
      }
    }
  }
  const bool refilter = refilterAll || g.layer() != r.layer;
  r.layer = g.layer();
  deferral.Relist(r);

  for (Collider2D* c : r.colliders) {
    const bool want = structural ? c->isActiveAndEnabled() : c->fixture_ != nullptr;
    if (c->fixture_ && (!want || c->dirty_ || rebuild)) DestroyFixture(r, *c);
    if (want && !c->fixture_) {
      CreateFixture(r, *c);
    } else if (refilter && c->fixture_) {
      static_cast<b2Fixture*>(c->fixture_)->Refilter();
      touchedSinceStep = true;
    }
  }
  if (moving) ApplyRigidbody(r, *rb);
  if (r.massDirty && rb && moving) ApplyMass(r);
  if (moved) Place(r, stamp, pose);
}

void PhysicsWorld::Impl::BuildWaitingBody(BodyRecord& r) {
  building = true;
  SyncBody(r, true, false);
  building = false;
  Classify(r);
}

}  // namespace hp
