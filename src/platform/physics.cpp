#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

#include "platform/engine.h"
#include "platform/game_object.h"

namespace hp {
namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A box of zero size would be a degenerate polygon.
constexpr float kMinHalfExtent = 0.0005f;
// Where a ray of unbounded length stops.
constexpr float kFarDistance = 1e6f;
// An object this close to its body's pose after a step has not been moved since (the pose
// goes through the parents' transforms and back).
constexpr float kSamePlace = 1e-4f;
constexpr float kSameTurnDegrees = 1e-2f;
// Far above the distance under which Box2D's shape tests call shapes touching (10 epsilon).
constexpr float kTestMargin = 0.01f;
// Far above the rounding of Box2D's distance search between shapes near the origin: a gap or
// an overlap wider than this (times the size of the numbers) has one answer, whoever finds it.
constexpr double kClearGap = 1e-3;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

bool InMask(std::uint32_t mask, const Collider2D& c) { return (mask >> c.gameObject().layer()) & 1u; }

b2BodyType TypeFor(BodyType t) { return t == BodyType::kKinematic ? b2_kinematicBody : b2_dynamicBody; }

// Offsets follow the object's scale, flips included.
Vec2 ScaledOffset(Vec2 offset, Vec3 scale) { return {offset.x * scale.x, offset.y * scale.y}; }

struct FixtureCollector final : b2QueryCallback {
  std::vector<b2Fixture*> found;
  bool ReportFixture(b2Fixture* fixture) override {
    found.push_back(fixture);
    return true;
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  enum class Waiting : std::uint8_t { kNothing, kPose, kBody };

  // Everything the world keeps for one object with physics components.
  struct BodyRec {
    GameObject* object = nullptr;
    std::uint64_t seq = 0;               // registration order, the order of `bodies`
    bool picked = false;                 // taken for the sync in progress
    bool restructured = false;           // in `restructured`
    Rigidbody2D* rigidbody = nullptr;    // the first registered one
    std::vector<Collider2D*> colliders;  // by serial
    b2Body* body = nullptr;
    // What the body was last made from, to tell what changed.
    std::uint64_t stamp = 0;
    std::uint64_t poseStamp = 0;  // the object's PoseStamp then
    // The body's pose is the one its object gave it (not one a step left it in).
    bool poseFromObject = false;
    // A static body so placed, with a shape: looked at only when something on or above its
    // object was set, its `stamp` then maybe older than the last sync (see Moved).
    bool lazy = false;
    bool inStrays = false;
    const GameObject* parent = nullptr;
    int layer = 0;
    Vec3 scale{1, 1, 1};
    float mass = 0;
    bool massDirty = true;
    b2Vec2 writtenPos{0, 0};
    float writtenAngle = 0;
    // The poses before and after the last step, and whether the step moved the body, for
    // drawing between steps.
    b2Vec2 stepFromPos{0, 0}, stepToPos{0, 0};
    float stepFromAngle = 0, stepToAngle = 0;
    bool moving = false;
    // What of a static body Box2D is not told yet, since nothing that could meet its shapes
    // was near: its new pose, or the whole body. `reach` holds the shapes wherever Box2D has
    // them and could have them once told.
    Waiting waiting = Waiting::kNothing;
    int listLayer = -1;  // the layer whose waiting list holds it (lists drop the others lazily)
    b2Vec2 deferredPos{0, 0};
    float deferredAngle = 0;
    b2AABB inBox2d{};        // the shapes where Box2D has them
    float turnRadius = 0;    // how far from the body's origin its shapes reach, turned any way
    b2AABB reach{};
  };

  // A contact as seen after the step; colliders by serial since hooks may remove them.
  struct ContactEvent {
    std::uint64_t a = 0, b = 0;  // a < b
    bool trigger = false;
    Vec2 velocityA{}, velocityB{};
    Vec2 normal{};  // from a toward b
    int pointCount = 0;
    std::array<Vec2, b2_maxManifoldPoints> points{};
  };

  class Filter final : public b2ContactFilter {
   public:
    explicit Filter(Impl& impl) : impl_(impl) {}
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
      GameObject& ga = ColliderOf(fa)->gameObject();
      GameObject& gb = ColliderOf(fb)->gameObject();
      if (!impl_.engine.layers().Collides(ga.layer(), gb.layer())) return false;
      // A static shape moves with its ancestors as if part of them: it never pushes them.
      if (fa->GetBody()->GetType() == b2_staticBody || fb->GetBody()->GetType() == b2_staticBody)
        if (ga.IsChildOf(gb) || gb.IsChildOf(ga)) return false;
      return true;
    }

   private:
    Impl& impl_;
  };

  class Listener final : public b2ContactListener {
   public:
    explicit Listener(Impl& impl) : impl_(impl) {}
    // Box2D forbids changes here: only collect, dispatch after the step.
    void BeginContact(b2Contact* contact) override { impl_.entered.push_back(MakeEvent(*contact)); }

   private:
    Impl& impl_;
  };

  explicit Impl(Engine& e) : engine(e), world(b2Vec2(0.0f, -9.81f)), filter(*this), listener(*this) {
    world.SetContactFilter(&filter);
    world.SetContactListener(&listener);
    // Sleeping bodies would float when the shapes under them vanish or move away.
    world.SetAllowSleeping(false);
    matrix = engine.layers().collides;
  }

  Engine& engine;
  b2World world;
  Filter filter;
  Listener listener;
  std::vector<std::unique_ptr<BodyRec>> bodies;  // by first registration
  std::uint64_t nextSeq = 1;
  // The records with a rigidbody, in the order of `bodies`: every step looks at them.
  std::vector<BodyRec*> withRigidbody;
  bool withRigidbodyStale = true;
  // The other static bodies (placed by a step, or without a shape): every sync looks at them.
  std::vector<BodyRec*> strays;
  bool straysStale = true;
  std::uint64_t lastSyncRevision = 0;  // the engine's revision at the end of the last sync
  std::vector<BodyRec*> picked;  // scratch of Sync
  // By layer, every record with `waiting` set, and maybe some no longer waiting.
  std::array<std::vector<BodyRec*>, 32> waitingByLayer;
  std::vector<BodyRec*> dueScratch;
  bool waitedSinceLook = false;  // a record set waiting since CatchUpNearMoving last looked
  bool building = false;         // CatchUp is building a waiting body
  bool placedSinceStep = false;  // a body was moved by SetTransform since the last step
  // Since the last step, a call that can leave Box2D work for the next one: a body made, moved
  // or retyped, a shape made or refiltered (placings are in placedSinceStep).
  bool touchedSinceStep = true;
  // The last step had nothing to move: no dynamic body, the rest standing (see StepIsIdle).
  bool lastStepIdle = false;
  float lastStepDt = 0;
  std::vector<Collider2D*> colliders;  // every registered one, by serial
  std::array<std::uint32_t, 32> matrix{};
  std::vector<ContactEvent> entered;
  // The records with a component registered, enabled or disabled since the last sync: who
  // wants a shape there is read anew.
  std::vector<BodyRec*> restructured;
  std::size_t movingBodies = 0;      // records with `moving` set

  static ContactEvent MakeEvent(b2Contact& contact) {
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

  // ---------------------------------------------------------------- registry

  Collider2D* Find(std::uint64_t serial) const {
    auto it = std::lower_bound(colliders.begin(), colliders.end(), serial,
                               [](const Collider2D* c, std::uint64_t s) { return c->serial() < s; });
    return it != colliders.end() && (*it)->serial() == serial ? *it : nullptr;
  }

  BodyRec* RecOf(const GameObject& g) const {
    return static_cast<BodyRec*>(g.physicsRecord_);
  }

  BodyRec& RecFor(GameObject& g) {
    if (BodyRec* r = RecOf(g)) return *r;
    auto rec = std::make_unique<BodyRec>();
    rec->object = &g;
    rec->seq = nextSeq++;
    rec->layer = g.layer();
    BodyRec& r = *rec;
    bodies.push_back(std::move(rec));
    g.physicsRecord_ = &r;
    return r;
  }

  static void InsertBySerial(std::vector<Collider2D*>& list, Collider2D& c) {
    auto at = std::upper_bound(list.begin(), list.end(), c.serial(),
                               [](std::uint64_t s, const Collider2D* x) { return s < x->serial(); });
    list.insert(at, &c);
  }

  static void EraseFrom(std::vector<Collider2D*>& list, const Collider2D& c) {
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
  }

  void Restructured(BodyRec& r) {
    if (r.restructured) return;
    r.restructured = true;
    restructured.push_back(&r);
  }

  void Restructured(const GameObject& g) {
    if (BodyRec* r = RecOf(g)) Restructured(*r);
  }

  void Register(Collider2D& c) {
    c.dirty_ = true;
    BodyRec& r = RecFor(c.gameObject());
    Restructured(r);
    if (Find(c.serial()) == &c) return;
    InsertBySerial(colliders, c);
    InsertBySerial(r.colliders, c);
  }

  void Register(Rigidbody2D& rb) {
    rb.dirty_ = true;
    BodyRec& r = RecFor(rb.gameObject());
    Restructured(r);
    if (!r.rigidbody) r.rigidbody = &rb;
    withRigidbodyStale = true;
  }

  void Unregister(Collider2D& c) {
    if (Find(c.serial()) != &c) return;
    EraseFrom(colliders, c);
    BodyRec* r = RecOf(c.gameObject());
    if (!r) return;
    if (c.fixture_) DestroyFixture(*r, c);
    EraseFrom(r->colliders, c);
    // A body waiting to be built is not wanted once no shape of it is.
    if (r->waiting == Waiting::kBody &&
        std::none_of(r->colliders.begin(), r->colliders.end(), [](const Collider2D* k) { return k->isActiveAndEnabled(); }))
      StopWaiting(*r);
    if (r->body && !HasFixtures(*r) && !(r->rigidbody && r->rigidbody->body_)) DestroyBody(*r);
    DropIfEmpty(*r);
  }

  void Unregister(Rigidbody2D& rb) {
    BodyRec* r = RecOf(rb.gameObject());
    if (!r || r->rigidbody != &rb) return;
    rb.body_ = nullptr;
    r->rigidbody = nullptr;
    r->moving = false;
    withRigidbodyStale = straysStale = true;
    if (r->body) {
      if (HasFixtures(*r)) {
        r->body->SetType(b2_staticBody);
        touchedSinceStep = true;
      } else {
        DestroyBody(*r);
      }
    }
    DropIfEmpty(*r);
  }

  void DropIfEmpty(BodyRec& r) {
    if (!r.colliders.empty() || r.rigidbody) return;
    Unlist(r);
    if (r.restructured) std::erase(restructured, &r);
    if (r.body) DestroyBody(r);
    withRigidbodyStale = straysStale = true;
    r.object->physicsRecord_ = nullptr;
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == &r; }));
  }

  static bool HasFixtures(const BodyRec& r) {
    return std::any_of(r.colliders.begin(), r.colliders.end(), [](const Collider2D* c) { return c->fixture_; });
  }

  // ---------------------------------------------------------------- building

  // A rigidbody that loses its body keeps its velocity for when it gets one again.
  static void Unlink(BodyRec& r) {
    Rigidbody2D* rb = r.rigidbody;
    if (!rb || !rb->body_) return;
    const b2Body* b = static_cast<b2Body*>(rb->body_);
    rb->pendingVelocity_ = FromB2(b->GetLinearVelocity());
    rb->hasPendingVelocity_ = true;
    rb->pendingAngular_ = b->GetAngularVelocity() * kRadToDeg;
    rb->hasPendingAngular_ = true;
    rb->body_ = nullptr;
  }

  void SetWaiting(BodyRec& r, Waiting what) {
    waitedSinceLook = true;
    r.waiting = what;
    List(r);
  }

  static void StopWaiting(BodyRec& r) { r.waiting = Waiting::kNothing; }

  // Keeps a waiting record in the list of its object's layer.
  void List(BodyRec& r) {
    const int layer = r.object->layer();
    if (r.listLayer == layer) return;
    Unlist(r);
    r.listLayer = layer;
    waitingByLayer[std::size_t(layer)].push_back(&r);
  }

  void Unlist(BodyRec& r) {
    if (r.listLayer < 0) return;
    auto& list = waitingByLayer[std::size_t(r.listLayer)];
    list.erase(std::find(list.begin(), list.end(), &r));
    r.listLayer = -1;
  }

  // The layers of `mask` with a record waiting in their list.
  std::uint32_t WaitingLayers(std::uint32_t mask) const {
    std::uint32_t out = 0;
    for (std::size_t i = 0; i < waitingByLayer.size(); ++i)
      if (((mask >> i) & 1u) && !waitingByLayer[i].empty()) out |= 1u << i;
    return out;
  }

  // Moving a static body costs Box2D a refit of its shapes in the tree, and the next step a
  // search for pairs; a field of bubbles wobbling or scrolling would pay that every frame, and
  // the 781 cells switched on for every shot would be put in and taken out again. So a static
  // pose, or a whole static body, waits until a query or a moving body that could meet its
  // shapes comes near.
  void DeferPose(BodyRec& r, b2Vec2 at, float angle) {
    waitedSinceLook = true;  // where it would be moved
    if (r.waiting != Waiting::kPose) {
      SetWaiting(r, Waiting::kPose);
      MeasureInBox2d(r);
    }
    r.deferredPos = at;
    r.deferredAngle = angle;
    const b2Vec2 turn(r.turnRadius, r.turnRadius);
    r.reach = r.inBox2d;
    r.reach.Combine(b2AABB{at - turn, at + turn});
  }

  void MeasureInBox2d(BodyRec& r) {
    const b2Vec2 o = r.body->GetPosition();
    r.inBox2d = b2AABB{o, o};
    for (const b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext()) r.inBox2d.Combine(f->GetAABB(0));
    const b2AABB& b = r.inBox2d;
    const float dx = std::max(o.x - b.lowerBound.x, b.upperBound.x - o.x);
    const float dy = std::max(o.y - b.lowerBound.y, b.upperBound.y - o.y);
    r.turnRadius = std::sqrt(dx * dx + dy * dy) * 1.0001f + 1e-4f;
  }

  // Shapes made or destroyed on a waiting body change where Box2D has them.
  void Remeasure(BodyRec& r) {
    MeasureInBox2d(r);
    DeferPose(r, r.deferredPos, r.deferredAngle);
  }

  // A static body wanted but not built: `reach` is where its object's enabled shapes are,
  // turned any way.
  void DeferBody(BodyRec& r) {
    SetWaiting(r, Waiting::kBody);
    GameObject& g = *r.object;
    const Vec3 scale = g.lossyScale();
    const float grow = std::max(std::abs(scale.x), std::abs(scale.y));
    float extent = 0;
    for (Collider2D* c : r.colliders) {
      if (!c->isActiveAndEnabled()) continue;
      float shape = 0;
      if (const auto* cc = ComponentAs<CircleCollider2D>(c)) shape = std::abs(cc->radius) * grow;
      if (const auto* bc = ComponentAs<BoxCollider2D>(c))
        shape = Length(Vec2{std::abs(bc->size.x * scale.x), std::abs(bc->size.y * scale.y)}) * 0.5f + kMinHalfExtent;
      extent = std::max(extent, Length(ScaledOffset(c->offset, scale)) + shape);
    }
    const float e = extent * 1.0001f + 1e-3f;
    const b2Vec2 at = ToB2(g.position().xy());
    r.reach = b2AABB{at - b2Vec2(e, e), at + b2Vec2(e, e)};
    // A shape beyond any number is built at once, where Box2D can judge it.
    if (!std::isfinite(e) || !at.IsValid()) r.reach = b2AABB{b2Vec2(-FLT_MAX, -FLT_MAX), b2Vec2(FLT_MAX, FLT_MAX)};
  }

  // The waiting pose into Box2D.
  void ApplyDeferred(BodyRec& r) {
    StopWaiting(r);
    // Back where Box2D has it (a wobble ended where it began): nothing to tell.
    if (SameBits(r.deferredPos, r.body->GetPosition()) && SameBits(r.deferredAngle, r.body->GetAngle())) return;
    r.body->SetTransform(r.deferredPos, r.deferredAngle);
    placedSinceStep = true;
  }

  // Tells Box2D what waits of the bodies on the layers of `mask` that may reach `box`, in
  // registration order.
  void CatchUp(std::uint32_t mask, const b2AABB& box) {
    const std::uint32_t layers = WaitingLayers(mask);
    if (!layers) return;
    std::vector<BodyRec*>& due = dueScratch;
    due.clear();
    for (std::size_t i = 0; i < waitingByLayer.size(); ++i) {
      if (!((layers >> i) & 1u)) continue;
      // One pass drops those no longer waiting and picks the due.
      std::erase_if(waitingByLayer[i], [&](BodyRec* r) {
        if (r->waiting == Waiting::kNothing) {
          r->listLayer = -1;
          return true;
        }
        if (b2TestOverlap(r->reach, box)) due.push_back(r);
        return false;
      });
    }
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [](const BodyRec* a, const BodyRec* b) { return a->seq < b->seq; });
    for (BodyRec* r : due) {
      if (r->waiting == Waiting::kPose) {
        ApplyDeferred(*r);
      } else {
        StopWaiting(*r);
        building = true;
        SyncBody(*r, true, false);
        building = false;
        Classify(*r);
      }
    }
  }

  // Before a step: what waits near any body the step can move, wherever a step can carry it.
  // Box2D moves a body at most b2_maxTranslation in a step, however it is pushed, and turns it
  // about its centre, where its shapes stay within their reach of it. With nothing set waiting
  // and no body moved since the last look, that look's answer stands.
  void CatchUpNearMoving(const std::vector<BodyRec*>& rigid) {
    const std::uint32_t waiting = WaitingLayers(~0u);
    if (!waiting) return;
    if (!waitedSinceLook && !touchedSinceStep && !placedSinceStep && movingBodies == 0) return;
    waitedSinceLook = false;
    for (BodyRec* r : rigid) {
      b2Body* b = r->body;
      const std::uint32_t meets = matrix[std::size_t(r->layer)] & waiting;
      if (!b || b->GetType() == b2_staticBody || !b->GetFixtureList() || !meets) continue;
      b2AABB around = b->GetFixtureList()->GetAABB(0);
      for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) around.Combine(f->GetAABB(0));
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
  }

  void DestroyBody(BodyRec& r) {
    StopWaiting(r);
    Unlink(r);
    for (Collider2D* c : r.colliders) c->fixture_ = nullptr;
    world.DestroyBody(r.body);
    r.body = nullptr;
    r.lazy = false;
    straysStale = true;
  }

  void DestroyFixture(BodyRec& r, Collider2D& c) {
    r.body->DestroyFixture(static_cast<b2Fixture*>(c.fixture_));
    c.fixture_ = nullptr;
    r.massDirty = true;
    if (r.waiting == Waiting::kPose) Remeasure(r);
  }

  void CreateFixture(BodyRec& r, Collider2D& c) {
    // A shape beyond any number is refused, and tried again at the next sync: its values or
    // its object's scale may be mended by then.
    const Vec2 offset = ScaledOffset(c.offset, r.scale);
    if (!Finite(offset)) return Restructured(r);
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef fd;
    if (const auto* cc = ComponentAs<CircleCollider2D>(&c)) {
      circle.m_p = ToB2(offset);
      circle.m_radius = std::abs(cc->radius) * std::max(std::abs(r.scale.x), std::abs(r.scale.y));
      if (!std::isfinite(circle.m_radius)) return Restructured(r);
      fd.shape = &circle;
    } else if (const auto* bc = ComponentAs<BoxCollider2D>(&c)) {
      const float hx = std::max(std::abs(bc->size.x * r.scale.x) * 0.5f, kMinHalfExtent);
      const float hy = std::max(std::abs(bc->size.y * r.scale.y) * 0.5f, kMinHalfExtent);
      if (!std::isfinite(hx) || !std::isfinite(hy)) return Restructured(r);
      box.SetAsBox(hx, hy, ToB2(offset), 0.0f);
      fd.shape = &box;
    } else {
      return;  // a bare Collider2D has no shape
    }
    fd.isSensor = c.isTrigger;
    fd.friction = std::max(0.0f, c.material.friction);
    fd.restitution = std::max(0.0f, c.material.bounciness);
    // Box2D mixes thresholds by their minimum: a bouncy shape rebounds at any speed.
    if (fd.restitution > 0) fd.restitutionThreshold = 0;
    fd.density = 1;
    fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.fixture_ = r.body->CreateFixture(&fd);
    if (r.waiting == Waiting::kPose) Remeasure(r);
    touchedSinceStep = true;
    c.dirty_ = false;
    r.massDirty = true;
  }

  // The rigidbody's mass spread over its shapes.
  void ApplyMass(BodyRec& r) {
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

  static void ApplyRigidbody(BodyRec& r, Rigidbody2D& rb) {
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

  void Place(BodyRec& r, std::uint64_t stamp, const GameObject::WorldPose& w) {
    const b2Vec2 at = ToB2(w.position.xy());
    // Unturned, the angle comes out +0 (the arc tangent of +0 over 1), the usual case.
    const float angle = SameBits(w.rotation, Quat{}) ? 0.0f : w.rotation.ZDegrees() * kDegToRad;
    if (r.body->GetType() == b2_staticBody) {
      DeferPose(r, at, angle);
    } else {
      r.body->SetTransform(at, angle);
      placedSinceStep = true;
    }
    Remember(r, stamp, w.poseStamp);
    r.poseFromObject = true;
  }

  static void Remember(BodyRec& r, std::uint64_t stamp) { Remember(r, stamp, r.object->PoseStamp()); }
  static void Remember(BodyRec& r, std::uint64_t stamp, std::uint64_t poseStamp) {
    r.stamp = stamp;
    r.poseStamp = poseStamp;
    r.parent = r.object->parentPtr();
    // A waiting pose is what Box2D will be told.
    const bool waits = r.waiting == Waiting::kPose;
    r.writtenPos = waits ? r.deferredPos : r.body->GetPosition();
    r.writtenAngle = waits ? r.deferredAngle : r.body->GetAngle();
  }

  void SyncBody(BodyRec& r, bool structural, bool refilterAll) {
    GameObject& g = *r.object;
    Rigidbody2D* rb = r.rigidbody;
    const std::uint64_t stamp = g.TransformStamp();
    // Moved or on another layer, a body still waiting only changes where it would be.
    if (r.waiting == Waiting::kBody && !structural && !refilterAll) return DeferBody(r);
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
      StopWaiting(r);
      if (r.body) DestroyBody(r);
      return;
    }
    if (!moving) Unlink(r);

    const b2BodyType type = moving ? TypeFor(rb->bodyType) : b2_staticBody;
    bool moved = Moved(r, stamp) || g.parentPtr() != r.parent;
    bool rebuild = false;
    GameObject::WorldPose pose{};
    if (!r.body && !moving && !building) return DeferBody(r);
    if (!r.body) {
      StopWaiting(r);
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
        if (r.waiting == Waiting::kPose) {
          StopWaiting(r);
          ApplyDeferred(r);
        }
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
    if (r.waiting != Waiting::kNothing) List(r);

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

  // Whether the object's transform stamp changed since the body was last made from it. A lazy
  // record was made from it at the last sync at the latest, when its stamp was no newer than
  // the engine's revision then.
  bool Moved(const BodyRec& r, std::uint64_t stamp) const {
    return r.lazy ? stamp > lastSyncRevision : stamp != r.stamp;
  }

  void Classify(BodyRec& r) {
    const bool wasLazy = r.lazy;
    r.lazy = !r.rigidbody && r.body && r.poseFromObject && HasFixtures(r);
    // After a sync a body's stamp is its object's (it was placed if that changed).
    if (wasLazy && !r.lazy && r.body) r.stamp = r.object->TransformStamp();
    const bool stray = !r.rigidbody && r.body && !r.lazy;
    if (stray != r.inStrays) straysStale = true;
  }

  const std::vector<BodyRec*>& Strays() {
    if (straysStale) {
      strays.clear();
      for (const auto& r : bodies) {
        r->inStrays = !r->rigidbody && r->body && !r->lazy;
        if (r->inStrays) strays.push_back(r.get());
      }
      straysStale = false;
    }
    return strays;
  }

  const std::vector<BodyRec*>& RigidRecs() {
    if (withRigidbodyStale) {
      withRigidbody.clear();
      for (const auto& r : bodies)
        if (r->rigidbody) withRigidbody.push_back(r.get());
      withRigidbodyStale = false;
    }
    return withRigidbody;
  }

  void Pick(BodyRec& r) {
    if (r.picked) return;
    r.picked = true;
    picked.push_back(&r);
  }

  void Sync() {
    const bool refilterAll = matrix != engine.layers().collides;
    matrix = engine.layers().collides;
    if (refilterAll) {
      engine.TakeChangedObjects([](GameObject&, bool) {});
      for (const auto& r : bodies) {
        r->restructured = false;
        SyncBody(*r, true, true);
        Classify(*r);
      }
      restructured.clear();
      lastSyncRevision = engine.revision();
      return;
    }
    // Only the restructured (a component registered, switched or refreshed), the shapes under
    // objects that moved, turned, changed parent or layer, and the moving bodies, whose settings
    // are plain fields, can need work. They are synced in registration order, as a pass over
    // all would.
    for (BodyRec* r : restructured) Pick(*r);
    restructured.clear();
    engine.TakeChangedObjects([&](GameObject& changed, bool really) {
      if (!really) return;  // values only set again to what they were: nothing to place
      auto visit = [&](auto& self, const GameObject& g) -> void {
        // Without a body or a rigidbody (a cell whose shape is off) nothing would be done.
        if (BodyRec* r = RecOf(g); r && (r->body || r->rigidbody || r->waiting == Waiting::kBody)) Pick(*r);
        for (const auto& k : g.children())
          if (const GameObject* c = k.get()) self(self, *c);
      };
      visit(visit, changed);
    });
    for (BodyRec* r : RigidRecs()) Pick(*r);
    for (BodyRec* r : Strays()) Pick(*r);
    auto sync = [&](BodyRec& r) {
      r.picked = false;
      SyncBody(r, std::exchange(r.restructured, false), false);
      Classify(r);
    };
    // When the field moved, most are picked: walking all in order beats sorting them.
    if (picked.size() * 8 > bodies.size()) {
      for (const auto& r : bodies)
        if (r->picked) sync(*r);
    } else {
      std::sort(picked.begin(), picked.end(), [](const BodyRec* a, const BodyRec* b) { return a->seq < b->seq; });
      for (BodyRec* r : picked) sync(*r);
    }
    picked.clear();
    lastSyncRevision = engine.revision();
  }

  // ---------------------------------------------------------------- stepping

  void Step(float dt) {
    Sync();
    // Only bodies with a rigidbody are ever anything but static.
    const std::vector<BodyRec*>& rigid = RigidRecs();
    for (BodyRec* r : rigid) {
      Rigidbody2D* rb = r->rigidbody;
      const Vec2 f = rb->pendingForce_;
      rb->pendingForce_ = {};
      if (rb->body_ && r->body->GetType() == b2_dynamicBody && (f.x != 0 || f.y != 0))
        r->body->ApplyForceToCenter(ToB2(f), true);
    }
    // After Sync: a body placed by code starts the step from its new place, not its old one.
    for (BodyRec* r : rigid) {
      if (!r->body) continue;
      r->stepFromPos = r->body->GetPosition();
      r->stepFromAngle = r->body->GetAngle();
    }
    entered.clear();
    CatchUpNearMoving(rigid);
    const bool idle = StepIsIdle(rigid);
    // A step after an idle one, with nothing touched or placed since, would leave every body
    // as it is.
    if (!(idle && lastStepIdle && !touchedSinceStep && !placedSinceStep && dt == lastStepDt))
      world.Step(dt, kVelocityIterations, kPositionIterations);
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
  bool StepIsIdle(const std::vector<BodyRec*>& rigid) const {
    if (world.GetContactCount() != 0 || world.GetJointCount() != 0) return false;
    return std::all_of(rigid.begin(), rigid.end(), [](const BodyRec* r) {
      const b2Body* b = r->body;
      return !b || b->GetType() == b2_staticBody ||
             (b->GetType() == b2_kinematicBody && b->GetLinearVelocity() == b2Vec2_zero && b->GetAngularVelocity() == 0);
    });
  }

  void WriteBack(const std::vector<BodyRec*>& rigid) {
    for (BodyRec* up : rigid) {
      BodyRec& r = *up;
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

  void RecordMotion(const std::vector<BodyRec*>& rigid) {
    movingBodies = 0;
    for (BodyRec* up : rigid) {
      BodyRec& r = *up;
      r.moving = r.body && r.body->GetType() != b2_staticBody && r.body->IsAwake() &&
                 (r.body->GetPosition() != r.stepFromPos || r.body->GetAngle() != r.stepFromAngle);
      if (r.moving) {
        r.stepToPos = r.body->GetPosition();
        r.stepToAngle = r.body->GetAngle();
      }
      movingBodies += r.moving;
    }
  }

  std::optional<Pose2D> Interpolated(const GameObject& g, float alpha) const {
    const BodyRec* r = RecOf(g);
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

  void Deliver(const ContactEvent& e, bool stay) {
    DeliverSide(e, e.a, e.b, e.velocityA, e.velocityB, -e.normal, stay);
    DeliverSide(e, e.b, e.a, e.velocityB, e.velocityA, e.normal, stay);
  }

  // Hooks run in between: every side is looked up again, every call checks both are alive.
  void DeliverSide(const ContactEvent& e, std::uint64_t selfSerial, std::uint64_t otherSerial, Vec2 vSelf,
                   Vec2 vOther, Vec2 normal, bool stay) {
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

  // ---------------------------------------------------------------- queries

  std::vector<Collider2D*> OverlapCircle(Vec2 center, float radius, std::uint32_t mask) {
    Sync();
    std::vector<Collider2D*> out;
    if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return out;
    FixtureCollector q;
    b2AABB box;
    box.lowerBound = ToB2(center - Vec2{radius, radius});
    box.upperBound = ToB2(center + Vec2{radius, radius});
    CatchUp(mask, Widened(box));
    world.QueryAABB(&q, box);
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

  // The shape tests count shapes a hair apart as touching: a box widened far above that hair
  // holds every shape a test could find.
  static b2AABB Widened(const b2AABB& box) {
    const b2Vec2 hair(kTestMargin, kTestMargin);
    return {box.lowerBound - hair, box.upperBound + hair};
  }

  // Whether a box comes within `reach` of a point: a cheap first test before the exact one.
  static bool NearBox(const b2AABB& box, b2Vec2 p, float reach) {
    const float dx = std::max({box.lowerBound.x - p.x, 0.0f, p.x - box.upperBound.x});
    const float dy = std::max({box.lowerBound.y - p.y, 0.0f, p.y - box.upperBound.y});
    return dx * dx + dy * dy <= reach * reach;
  }

  // The circle test of OverlapCircle, on a shape already found near it.
  static bool CircleMeets(b2Fixture& f, const b2Transform& at, float radius) {
    // Polygons carry a skin; shrinking the probe by it makes the test exact.
    b2CircleShape probe;
    const b2Shape& shape = *f.GetShape();
    const float skin = shape.GetType() == b2Shape::e_polygon ? shape.m_radius : 0.0f;
    probe.m_radius = std::max(0.0f, radius - skin);
    const b2Transform& xf = f.GetBody()->GetTransform();
    // Box2D's answer costs a distance search; a gap or an overlap far wider than its rounding,
    // which grows with the size of the numbers, has the same answer for less.
    const double reach = double(probe.m_radius) + shape.m_radius;
    const double clear =
        kClearGap * (1 + std::max({std::abs(at.p.x), std::abs(at.p.y), std::abs(xf.p.x), std::abs(xf.p.y)}));
    const double d2 = CoreDistanceSquared(shape, xf, at.p);
    if (d2 > (reach + clear) * (reach + clear)) return false;
    if (reach > clear && d2 < (reach - clear) * (reach - clear)) return true;
    return b2TestOverlap(&probe, 0, &shape, 0, at, xf);
  }

  // The squared distance of a point from a circle's centre or a convex polygon's core (0 in it).
  static double CoreDistanceSquared(const b2Shape& shape, const b2Transform& xf, b2Vec2 point) {
    const b2Vec2 p = b2MulT(xf, point);  // in the shape's frame
    if (shape.GetType() == b2Shape::e_circle) {
      const b2Vec2 c = static_cast<const b2CircleShape&>(shape).m_p;
      const double dx = double(p.x) - c.x, dy = double(p.y) - c.y;
      return dx * dx + dy * dy;
    }
    // No other kind is made; were one, not a number leaves the answer to Box2D.
    if (shape.GetType() != b2Shape::e_polygon) return std::numeric_limits<double>::quiet_NaN();
    const auto& poly = static_cast<const b2PolygonShape&>(shape);
    bool inside = true;
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < poly.m_count; ++i) {
      const b2Vec2 a = poly.m_vertices[i], b = poly.m_vertices[(i + 1) % poly.m_count];
      const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
      const double px = double(p.x) - a.x, py = double(p.y) - a.y;
      if (ex * py - ey * px < 0) inside = false;  // right of an edge that runs anticlockwise
      const double length2 = ex * ex + ey * ey;
      const double t = length2 > 0 ? std::clamp((px * ex + py * ey) / length2, 0.0, 1.0) : 0.0;
      const double qx = px - t * ex, qy = py - t * ey;
      nearest = std::min(nearest, qx * qx + qy * qy);
    }
    return inside ? 0 : nearest;
  }

  void OverlapCircles(std::span<const Vec2> centers, float radius, std::uint32_t mask, std::vector<Collider2D*>& hits, std::vector<std::size_t>& starts) {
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
    CatchUp(mask, span);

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

  std::vector<RaycastHit2D> Linecast(Vec2 from, Vec2 to, std::uint32_t mask) {
    Sync();
    std::vector<RaycastHit2D> hits;
    if (!Finite(from) || !Finite(to)) return hits;
    {
      b2AABB span;
      span.lowerBound = b2Min(ToB2(from), ToB2(to));
      span.upperBound = b2Max(ToB2(from), ToB2(to));
      CatchUp(mask, Widened(span));
    }
    const float length = Distance(from, to);
    const Vec2 dir = length > 0 ? (to - from) / length : Vec2{};

    // Shapes holding the start are crossed too, at its very beginning.
    FixtureCollector q;
    b2AABB box;
    box.lowerBound = ToB2(from);
    box.upperBound = ToB2(from);
    world.QueryAABB(&q, box);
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
      world.RayCast(&ray, ToB2(from), ToB2(to));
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
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

// Components still registered may already be gone: the b2World goes without touching them.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec2 g) { impl_->world.SetGravity(ToB2(g)); }
Vec2 PhysicsWorld::gravity() const { return FromB2(impl_->world.GetGravity()); }
void PhysicsWorld::Step(float dt) { impl_->Step(dt); }
void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, std::uint32_t layerMask) {
  return impl_->OverlapCircle(center, radius, layerMask);
}

OverlapBatch PhysicsWorld::OverlapCirclesAll(std::span<const Vec2> centers, float radius, std::uint32_t layerMask) {
  OverlapBatch out;
  impl_->OverlapCircles(centers, radius, layerMask, out.hits_, out.starts_);
  return out;
}

std::vector<RaycastHit2D> PhysicsWorld::LinecastAll(Vec2 from, Vec2 to, std::uint32_t layerMask) {
  return impl_->Linecast(from, to, layerMask);
}

std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                   std::uint32_t layerMask) {
  if (std::isnan(distance)) return {};
  const float d = std::clamp(distance, 0.0f, kFarDistance);
  return impl_->Linecast(origin, origin + Normalized(direction) * d, layerMask);
}

std::size_t PhysicsWorld::BodyCount() const {
  std::size_t unbuilt = 0;
  for (const auto& list : impl_->waitingByLayer)
    for (const Impl::BodyRec* r : list) unbuilt += r->waiting == Impl::Waiting::kBody;
  return std::size_t(impl_->world.GetBodyCount()) + unbuilt;
}

std::optional<Pose2D> PhysicsWorld::InterpolatedPose(const GameObject& object, float alpha) const {
  return impl_->Interpolated(object, alpha);
}

std::size_t PhysicsWorld::MovingBodyCount() const { return impl_->movingBodies; }

// ---------------------------------------------------------------- Collider2D

void Collider2D::Refresh() {
  dirty_ = true;
  engine().NextRevision();
  // Read anew as if switched on: a shape refused for its values is built once they are fixed.
  engine().physics().impl_->Restructured(gameObject());
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  Rigidbody2D* rb = gameObject().GetComponent<Rigidbody2D>();
  return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

Vec2 Collider2D::worldCenter() const {
  const GameObject& g = gameObject();
  return g.position().xy() + Rotated(ScaledOffset(offset, g.lossyScale()), g.rotation().ZDegrees());
}

void Collider2D::OnEnable() { engine().physics().impl_->Register(*this); }
void Collider2D::OnDisable() { engine().physics().impl_->Restructured(gameObject()); }
void Collider2D::OnDestroy() { engine().physics().impl_->Unregister(*this); }

// ---------------------------------------------------------------- Rigidbody2D

Vec2 Rigidbody2D::velocity() const {
  if (body_) return FromB2(static_cast<const b2Body*>(body_)->GetLinearVelocity());
  return pendingVelocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (body_) {
    static_cast<b2Body*>(body_)->SetLinearVelocity(ToB2(v));
    return;
  }
  pendingVelocity_ = v;
  hasPendingVelocity_ = true;
}

float Rigidbody2D::angularVelocity() const {
  if (body_) return static_cast<const b2Body*>(body_)->GetAngularVelocity() * kRadToDeg;
  return pendingAngular_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (body_) {
    static_cast<b2Body*>(body_)->SetAngularVelocity(degreesPerSecond * kDegToRad);
    return;
  }
  pendingAngular_ = degreesPerSecond;
  hasPendingAngular_ = true;
}

void Rigidbody2D::AddForce(Vec2 force) { pendingForce_ += force; }

void Rigidbody2D::SetBodyType(BodyType type) {
  bodyType = type;
  dirty_ = true;
  // Fixture densities are kept for the rigidbody's mass, so a switch to dynamic weighs right.
  if (body_) {
    static_cast<b2Body*>(body_)->SetType(TypeFor(type));
    engine().physics().impl_->touchedSinceStep = true;
  }
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale = scale;
  if (body_) static_cast<b2Body*>(body_)->SetGravityScale(scale);
}

void Rigidbody2D::OnEnable() { engine().physics().impl_->Register(*this); }
void Rigidbody2D::OnDisable() { engine().physics().impl_->Restructured(gameObject()); }
void Rigidbody2D::OnDestroy() { engine().physics().impl_->Unregister(*this); }

}  // namespace hp
