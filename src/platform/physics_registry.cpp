// The records of the objects with physics components, and the components they hold.
#include <algorithm>

#include "platform/engine.h"
#include "platform/physics_adapter.h"

namespace hp {

// Keeps one record per object that has colliders or a rigidbody, owned by `bodies` and reached
// through a pointer on the object itself. Registering only lists the component and marks its
// record restructured, leaving bodies and shapes to a later sync. Unregistering acts at once: it
// takes the component's shape or body link away and drops the record when no component is left in
// it.
PhysicsWorld::Impl::Impl(Engine& e, bool deferStatic)
    : engine(e), world(b2Vec2(0.0f, -9.81f)), filter(*this), listener(*this), deferral(*this, deferStatic) {
  world.SetContactFilter(&filter);
  world.SetContactListener(&listener);
  // Sleeping bodies would float when the shapes under them vanish or move away.
  world.SetAllowSleeping(false);
  matrix = engine.layers().collides;
}

// A binary search, so `colliders` must stay sorted by serial. Null means the collider has been
// unregistered, which a contact event holding only serials can meet after a hook.
Collider2D* PhysicsWorld::Impl::Find(std::uint64_t serial) const {
  auto it = std::lower_bound(colliders.begin(), colliders.end(), serial,
                             [](const Collider2D* c, std::uint64_t s) { return c->serial() < s; });
  return it != colliders.end() && (*it)->serial() == serial ? *it : nullptr;
}

BodyRecord* PhysicsWorld::Impl::RecOf(const GameObject& g) { return static_cast<BodyRecord*>(g.physicsRecord_); }

BodyRecord& PhysicsWorld::Impl::RecFor(GameObject& g) {
  if (BodyRecord* r = RecOf(g)) return *r;
  auto rec = std::make_unique<BodyRecord>();
  rec->object = &g;
  rec->seq = nextSeq++;
  rec->layer = g.layer();
  BodyRecord& r = *rec;
  bodies.push_back(std::move(rec));
  g.physicsRecord_ = &r;
  return r;
}

namespace {

// Keeps the list sorted for Find: with serials 3 and 7 listed, 5 goes in before 7.
void InsertBySerial(std::vector<Collider2D*>& list, Collider2D& c) {
  auto at = std::upper_bound(list.begin(), list.end(), c.serial(),
                             [](std::uint64_t s, const Collider2D* x) { return s < x->serial(); });
  list.insert(at, &c);
}

void EraseFrom(std::vector<Collider2D*>& list, const Collider2D& c) {
  list.erase(std::remove(list.begin(), list.end(), &c), list.end());
}

}  // namespace

void PhysicsWorld::Impl::Restructured(BodyRecord& r) {
  // The flag keeps a record in the list at most once, however many of its components change
  // between syncs.
  if (r.restructured) return;
  r.restructured = true;
  restructured.push_back(&r);
}

void PhysicsWorld::Impl::Restructured(const GameObject& g) {
  if (BodyRecord* r = RecOf(g)) Restructured(*r);
}

void PhysicsWorld::Impl::Register(Collider2D& c) {
  c.dirty_ = true;
  BodyRecord& r = RecFor(c.gameObject());
  Restructured(r);
  // A collider registered again is only marked for rereading; a second insertion would list it
  // twice.
  if (Find(c.serial()) == &c) return;
  InsertBySerial(colliders, c);
  InsertBySerial(r.colliders, c);
}

void PhysicsWorld::Impl::Register(Rigidbody2D& rb) {
  rb.dirty_ = true;
  BodyRecord& r = RecFor(rb.gameObject());
  Restructured(r);
  if (!r.rigidbody) r.rigidbody = &rb;
  withRigidbodyStale = true;
}

void PhysicsWorld::Impl::Unregister(Collider2D& c) {
  if (Find(c.serial()) != &c) return;
  EraseFrom(colliders, c);
  BodyRecord* r = RecOf(c.gameObject());
  if (!r) return;
  // Must come before the collider leaves the record's list: DestroyBody clears `fixture_` only for
  // colliders still listed.
  if (c.fixture_) DestroyFixture(*r, c);
  EraseFrom(r->colliders, c);
  // A body waiting to be built is not wanted once no shape of it is.
  if (StaticDeferral::WaitsForBody(*r) &&
      std::none_of(r->colliders.begin(), r->colliders.end(), [](const Collider2D* k) { return k->isActiveAndEnabled(); }))
    deferral.Forget(*r);
  if (r->body && !HasFixtures(*r) && !(r->rigidbody && r->rigidbody->body_)) DestroyBody(*r);
  DropIfEmpty(*r);
}

void PhysicsWorld::Impl::Unregister(Rigidbody2D& rb) {
  BodyRecord* r = RecOf(rb.gameObject());
  if (!r || r->rigidbody != &rb) return;
  rb.body_ = nullptr;
  // With the link gone, the Unlink inside DestroyBody finds no rigidbody and returns early.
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

void PhysicsWorld::Impl::DropIfEmpty(BodyRecord& r) {
  if (!r.colliders.empty() || r.rigidbody) return;
  deferral.Drop(r);
  // The list holds plain pointers, so the record must leave it before being freed.
  if (r.restructured) std::erase(restructured, &r);
  if (r.body) DestroyBody(r);
  withRigidbodyStale = straysStale = true;
  r.object->physicsRecord_ = nullptr;
  // Frees the record: `r` dangles from here on, so callers make this call their last use of it.
  bodies.erase(std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == &r; }));
}

bool PhysicsWorld::Impl::HasFixtures(const BodyRecord& r) {
  return std::any_of(r.colliders.begin(), r.colliders.end(), [](const Collider2D* c) { return c->fixture_; });
}

}  // namespace hp
