// Which records a sync looks at: those whose components or objects changed since the last.
#include <algorithm>
#include <utility>

#include "platform/engine.h"
#include "platform/physics_adapter.h"

namespace hp {

// Whether the object's transform stamp changed since the body was last made from it. A lazy
// record was made from it at the last sync at the latest, when its stamp was no newer than
// the engine's revision then.
bool PhysicsWorld::Impl::Moved(const BodyRecord& r, std::uint64_t stamp) const {
  return r.lazy ? stamp > lastSyncRevision : stamp != r.stamp;
}

void PhysicsWorld::Impl::Classify(BodyRecord& r) {
  const bool wasLazy = r.lazy;
  r.lazy = !r.rigidbody && r.body && r.poseFromObject && HasFixtures(r);
  // After a sync a body's stamp is its object's (it was placed if that changed).
  if (wasLazy && !r.lazy && r.body) r.stamp = r.object->TransformStamp();
  const bool stray = !r.rigidbody && r.body && !r.lazy;
  if (stray != r.inStrays) straysStale = true;
}

const std::vector<BodyRecord*>& PhysicsWorld::Impl::Strays() {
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

const std::vector<BodyRecord*>& PhysicsWorld::Impl::RigidRecs() {
  if (withRigidbodyStale) {
    withRigidbody.clear();
    for (const auto& r : bodies)
      if (r->rigidbody) withRigidbody.push_back(r.get());
    withRigidbodyStale = false;
  }
  return withRigidbody;
}

void PhysicsWorld::Impl::Pick(BodyRecord& r) {
  if (r.picked) return;
  r.picked = true;
  picked.push_back(&r);
}

void PhysicsWorld::Impl::Sync() {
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
  for (BodyRecord* r : restructured) Pick(*r);
  restructured.clear();
  engine.TakeChangedObjects([&](GameObject& changed, bool really) {
    if (!really) return;  // values only set again to what they were: nothing to place
    auto visit = [&](auto& self, const GameObject& g) -> void {
      // Without a body or a rigidbody (a cell whose shape is off) nothing would be done.
      if (BodyRecord* r = RecOf(g); r && (r->body || r->rigidbody || StaticDeferral::WaitsForBody(*r))) Pick(*r);
      for (const auto& k : g.children())
        if (const GameObject* c = k.get()) self(self, *c);
    };
    visit(visit, changed);
  });
  for (BodyRecord* r : RigidRecs()) Pick(*r);
  for (BodyRecord* r : Strays()) Pick(*r);
  auto sync = [&](BodyRecord& r) {
    r.picked = false;
    SyncBody(r, std::exchange(r.restructured, false), false);
    Classify(r);
  };
  // When the field moved, most are picked: walking all in order beats sorting them.
  if (picked.size() * 8 > bodies.size()) {
    for (const auto& r : bodies)
      if (r->picked) sync(*r);
  } else {
    std::sort(picked.begin(), picked.end(), [](const BodyRecord* a, const BodyRecord* b) { return a->seq < b->seq; });
    for (BodyRecord* r : picked) sync(*r);
  }
  picked.clear();
  lastSyncRevision = engine.revision();
}

}  // namespace hp
