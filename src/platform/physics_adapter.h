#pragma once
// The Box2D adapter behind PhysicsWorld: a record per object with physics components
// (physics_registry.cpp), bodies and shapes built from them (physics_bodies.cpp) when their
// objects change (physics_sync.cpp), steps and contacts (physics_step.cpp) and queries
// (physics_queries.cpp). Static shapes reach Box2D through StaticDeferral.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/physics_record.h"
#include "platform/static_deferral.h"

namespace hp {

struct PhysicsWorld::Impl final : StaticDeferral::Host {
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
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;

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

  Impl(Engine& e, bool deferStatic);

  Engine& engine;
  b2World world;
  Filter filter;
  Listener listener;
  StaticDeferral deferral;
  std::vector<std::unique_ptr<BodyRecord>> bodies;  // by first registration
  std::uint64_t nextSeq = 1;
  // The records with a rigidbody, in the order of `bodies`: every step looks at them.
  std::vector<BodyRecord*> withRigidbody;
  bool withRigidbodyStale = true;
  // The other static bodies (placed by a step, or without a shape): every sync looks at them.
  std::vector<BodyRecord*> strays;
  bool straysStale = true;
  std::uint64_t lastSyncRevision = 0;  // the engine's revision at the end of the last sync
  std::vector<BodyRecord*> picked;     // scratch of Sync
  bool building = false;               // a waiting body is being built
  bool placedSinceStep = false;        // a body was moved by SetTransform since the last step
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
  std::vector<BodyRecord*> restructured;
  std::size_t movingBodies = 0;  // records with `moving` set

  // registry
  Collider2D* Find(std::uint64_t serial) const;
  static BodyRecord* RecOf(const GameObject& g);
  BodyRecord& RecFor(GameObject& g);
  void Restructured(BodyRecord& r);
  void Restructured(const GameObject& g);
  void Register(Collider2D& c);
  void Register(Rigidbody2D& rb);
  void Unregister(Collider2D& c);
  void Unregister(Rigidbody2D& rb);
  void DropIfEmpty(BodyRecord& r);
  static bool HasFixtures(const BodyRecord& r);

  // bodies and shapes
  static void Unlink(BodyRecord& r);
  void DestroyBody(BodyRecord& r);
  void DestroyFixture(BodyRecord& r, Collider2D& c);
  void CreateFixture(BodyRecord& r, Collider2D& c);
  static void ApplyMass(BodyRecord& r);
  static void ApplyRigidbody(BodyRecord& r, Rigidbody2D& rb);
  void Place(BodyRecord& r, std::uint64_t stamp, const GameObject::WorldPose& w);
  static void Remember(BodyRecord& r, std::uint64_t stamp);
  static void Remember(BodyRecord& r, std::uint64_t stamp, std::uint64_t poseStamp);
  void SyncBody(BodyRecord& r, bool structural, bool refilterAll);
  void BuildWaitingBody(BodyRecord& r) override;
  void PlacedBody() override { placedSinceStep = true; }

  // sync
  bool Moved(const BodyRecord& r, std::uint64_t stamp) const;
  void Classify(BodyRecord& r);
  const std::vector<BodyRecord*>& Strays();
  const std::vector<BodyRecord*>& RigidRecs();
  void Pick(BodyRecord& r);
  void Sync();

  // stepping and contacts
  static ContactEvent MakeEvent(b2Contact& contact);
  void Step(float dt);
  bool StepIsIdle(const std::vector<BodyRecord*>& rigid) const;
  static void WriteBack(const std::vector<BodyRecord*>& rigid);
  void RecordMotion(const std::vector<BodyRecord*>& rigid);
  std::optional<Pose2D> Interpolated(const GameObject& g, float alpha) const;
  void Deliver(const ContactEvent& e, bool stay);
  void DeliverSide(const ContactEvent& e, std::uint64_t selfSerial, std::uint64_t otherSerial, Vec2 vSelf,
                   Vec2 vOther, Vec2 normal, bool stay);

  // Box2D's reads, each needing the settling of what it reads (see StaticDeferral).
  void StepWorld(const Settled& settled, float dt);
  void QueryShapes(const Settled& settled, b2QueryCallback& found, const b2AABB& box);
  void CastRay(const Settled& settled, b2RayCastCallback& hit, b2Vec2 from, b2Vec2 to);

  // queries
  std::vector<Collider2D*> OverlapCircle(Vec2 center, float radius, std::uint32_t mask);
  void OverlapCircles(std::span<const Vec2> centers, float radius, std::uint32_t mask, std::vector<Collider2D*>& hits,
                      std::vector<std::size_t>& starts);
  std::vector<RaycastHit2D> Linecast(Vec2 from, Vec2 to, std::uint32_t mask);
};

}  // namespace hp
