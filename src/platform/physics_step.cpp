// A physics step: forces in, Box2D's step, poses back to the objects, contacts out.
#include <algorithm>
#include <cmath>

#include "platform/box2d_bridge.h"
#include "platform/check.h"
#include "platform/engine.h"
#include "platform/physics_adapter.h"

namespace hp {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// An object this close to its body's pose after a step has not been moved since (the pose
// goes through the parents' transforms and back).
constexpr float kSamePlace = 1e-4f;
constexpr float kSameTurnDegrees = 1e-2f;

}  // namespace

bool PhysicsWorld::Impl::Filter::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  GameObject& ga = ColliderOf(fa)->gameObject();
  GameObject& gb = ColliderOf(fb)->gameObject();
  if (!impl_.engine.layers().Collides(ga.layer(), gb.layer())) return false;
  // A static shape moves with its ancestors as if part of them: it never pushes them.
  if (fa->GetBody()->GetType() == b2_staticBody || fb->GetBody()->GetType() == b2_staticBody)
    if (ga.IsChildOf(gb) || gb.IsChildOf(ga)) return false;
  return true;
}

PhysicsWorld::Impl::ContactEvent PhysicsWorld::Impl::MakeEvent(b2Contact& contact) {
  b2Fixture* fa = contact.GetFixtureA();
  b2Fixture* fb = contact.GetFixtureB();
  ContactEvent e;
  e.a = ColliderOf(fa)->serial();
  e.b = ColliderOf(fb)->serial();
  e.trigger = fa->IsSensor() || fb->IsSensor();
  e.velocityA = FromB2(fa->GetBody()->GetLinearVelocity());
  e.velocityB = FromB2(fb->GetBody()->GetLinearVelocity());
  if (!e.trigger) {
    b2WorldManifold wm;
    contact.GetWorldManifold(&wm);
    e.normal = FromB2(wm.normal);
    e.pointCount = contact.GetManifold()->pointCount;
    for (int i = 0; i < e.pointCount; ++i) e.points[std::size_t(i)] = FromB2(wm.points[i]);
  }
  if (e.a > e.b) {
    std::swap(e.a, e.b);
    std::swap(e.velocityA, e.velocityB);
    e.normal = -e.normal;
  }
  return e;
}

void PhysicsWorld::Impl::StepWorld(const Settled& settled, float dt) {
  HP_REQUIRE(engine.log(), settled.ForStep(), "physics: a step on shapes settled only for a query", CallSite{});
  world.Step(dt, kVelocityIterations, kPositionIterations);
}

void PhysicsWorld::Impl::Step(float dt) {
  Sync();
  // Only bodies with a rigidbody are ever anything but static.
  const std::vector<BodyRecord*>& rigid = RigidRecs();
  for (BodyRecord* r : rigid) {
    Rigidbody2D* rb = r->rigidbody;
    const Vec2 f = rb->pendingForce_;
    rb->pendingForce_ = {};
    if (rb->body_ && r->body->GetType() == b2_dynamicBody && (f.x != 0 || f.y != 0))
      r->body->ApplyForceToCenter(ToB2(f), true);
  }
  // After Sync: a body placed by code starts the step from its new place, not its old one.
  for (BodyRecord* r : rigid) {
    if (!r->body) continue;
    r->stepFromPos = r->body->GetPosition();
    r->stepFromAngle = r->body->GetAngle();
  }
  entered.clear();
  const Settled settled = deferral.Settle(rigid, matrix, touchedSinceStep || placedSinceStep || movingBodies != 0);
  const bool idle = StepIsIdle(rigid);
  // A step after an idle one, with nothing touched or placed since, would leave every body
  // as it is.
  if (!(idle && lastStepIdle && !touchedSinceStep && !placedSinceStep && dt == lastStepDt)) StepWorld(settled, dt);
  lastStepIdle = idle;
  lastStepDt = dt;
  touchedSinceStep = false;
  placedSinceStep = false;
  WriteBack(rigid);
  RecordMotion(rigid);

  std::vector<ContactEvent> enters;
  enters.swap(entered);
  auto byPair = [](const ContactEvent& x, const ContactEvent& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
  auto samePair = [](const ContactEvent& x, const ContactEvent& y) { return x.a == y.a && x.b == y.b; };
  std::stable_sort(enters.begin(), enters.end(), byPair);
  // Continuous collision may report one meeting twice in a step.
  enters.erase(std::unique(enters.begin(), enters.end(), samePair), enters.end());
  std::vector<ContactEvent> stays;
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
    if (c->IsTouching() && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor())
      stays.push_back(MakeEvent(*c));
  std::stable_sort(stays.begin(), stays.end(), byPair);

  for (const ContactEvent& e : enters) Deliver(e, false);
  for (const ContactEvent& e : stays) Deliver(e, true);
}

// Nothing for a step to move: no dynamic body (gravity would pull it), the others still, and
// no contact or joint to solve.
bool PhysicsWorld::Impl::StepIsIdle(const std::vector<BodyRecord*>& rigid) const {
  if (world.GetContactCount() != 0 || world.GetJointCount() != 0) return false;
  return std::all_of(rigid.begin(), rigid.end(), [](const BodyRecord* r) {
    const b2Body* b = r->body;
    return !b || b->GetType() == b2_staticBody ||
           (b->GetType() == b2_kinematicBody && b->GetLinearVelocity() == b2Vec2_zero && b->GetAngularVelocity() == 0);
  });
}

void PhysicsWorld::Impl::WriteBack(const std::vector<BodyRecord*>& rigid) {
  for (BodyRecord* up : rigid) {
    BodyRecord& r = *up;
    if (!r.body || r.body->GetType() == b2_staticBody) continue;
    r.poseFromObject = false;
    const b2Vec2 p = r.body->GetPosition();
    const float a = r.body->GetAngle();
    if (p == r.writtenPos && a == r.writtenAngle) continue;
    GameObject& g = *r.object;
    g.SetPosition({p.x, p.y, g.position().z});
    if (a != r.writtenAngle) g.SetRotation(Quat::FromZ(a * kRadToDeg));
    Remember(r, g.TransformStamp());
  }
}

void PhysicsWorld::Impl::RecordMotion(const std::vector<BodyRecord*>& rigid) {
  movingBodies = 0;
  for (BodyRecord* up : rigid) {
    BodyRecord& r = *up;
    r.moving = r.body && r.body->GetType() != b2_staticBody && r.body->IsAwake() &&
               (r.body->GetPosition() != r.stepFromPos || r.body->GetAngle() != r.stepFromAngle);
    if (r.moving) {
      r.stepToPos = r.body->GetPosition();
      r.stepToAngle = r.body->GetAngle();
    }
    movingBodies += r.moving;
  }
}

std::optional<Pose2D> PhysicsWorld::Impl::Interpolated(const GameObject& g, float alpha) const {
  const BodyRecord* r = RecOf(g);
  if (!r || !r->moving || !r->body || r->body->GetType() == b2_staticBody) return std::nullopt;
  // Still where the step left it? Otherwise code (or a moving parent) has placed it since:
  // drawn where it is. The pose is compared, not the transform's stamp, so a body that only
  // changes its scale or tint between steps still moves smoothly.
  const Vec2 now = g.position().xy();
  const float turn = std::remainder(g.rotation().ZDegrees() - r->stepToAngle * kRadToDeg, 360.0f);
  if (std::abs(now.x - r->stepToPos.x) > kSamePlace || std::abs(now.y - r->stepToPos.y) > kSamePlace ||
      std::abs(turn) > kSameTurnDegrees)
    return std::nullopt;
  const float t = std::clamp(alpha, 0.0f, 1.0f);
  const b2Vec2 from = r->stepFromPos, to = r->stepToPos;
  const float angle = r->stepFromAngle + (r->stepToAngle - r->stepFromAngle) * t;
  return Pose2D{{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, angle * kRadToDeg};
}

void PhysicsWorld::Impl::Deliver(const ContactEvent& e, bool stay) {
  DeliverSide(e, e.a, e.b, e.velocityA, e.velocityB, -e.normal, stay);
  DeliverSide(e, e.b, e.a, e.velocityB, e.velocityA, e.normal, stay);
}

// Hooks run in between: every side is looked up again, every call checks both are alive.
void PhysicsWorld::Impl::DeliverSide(const ContactEvent& e, std::uint64_t selfSerial, std::uint64_t otherSerial,
                                     Vec2 vSelf, Vec2 vOther, Vec2 normal, bool stay) {
  Collider2D* self = Find(selfSerial);
  Collider2D* other = Find(otherSerial);
  if (!self || !other) return;
  GameObject& g = self->gameObject();
  if (g.removing() || other->gameObject().removing()) return;
  const Ref<Collider2D> selfRef = self->SelfRef<Collider2D>();
  const Ref<Collider2D> otherRef = other->SelfRef<Collider2D>();
  auto alive = [&] {
    return selfRef && otherRef && !selfRef->gameObject().removing() && !otherRef->gameObject().removing();
  };
  if (e.trigger) {
    engine.ForEachComponent(g, [&](Component& c) {
      if (alive()) c.OnTriggerEnter2D(*other);
    });
    return;
  }
  Collision2D col;
  col.collider = other;
  col.otherCollider = self;
  col.gameObject = &other->gameObject();
  col.relativeVelocity = vOther - vSelf;
  for (int i = 0; i < e.pointCount; ++i) col.contacts.push_back({e.points[std::size_t(i)], normal});
  engine.ForEachComponent(g, [&](Component& c) {
    if (!alive()) return;
    if (stay)
      c.OnCollisionStay2D(col);
    else
      c.OnCollisionEnter2D(col);
  });
}

}  // namespace hp
