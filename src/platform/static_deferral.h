#pragma once
// Static shapes told to Box2D only when something is about to read them.
//
// Moving a static body costs Box2D a refit of its shapes in its tree, and the next step a
// search for pairs; a field of bubbles wobbling or scrolling would pay that every frame, and
// the hundreds of cells switched on for every shot would be put in and taken out again. So a
// static body's new pose, or the whole static body, waits until a query or a moving body that
// could meet its shapes comes near.
//
// Invariant: Box2D's view of a static shape may be stale, and nothing reads Box2D without
// first settling the box it reads. Settle is the one way in; reading needs what it returns.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

namespace hp {

struct BodyRecord;

// Proof that the shapes Box2D holds in `box` (or near a step's moving bodies) are where their
// objects are, until the next sync.
class Settled {
 public:
  // A query reads only inside the box it settled; a step's settling covers no query.
  bool Covers(const b2AABB& read) const { return !step_ && box_.Contains(read); }
  bool ForStep() const { return step_; }

 private:
  friend class StaticDeferral;
  Settled(const b2AABB& box, bool step) : box_(box), step_(step) {}
  b2AABB box_;
  bool step_;
};

class StaticDeferral {
 public:
  enum class Waiting : std::uint8_t { kNothing, kPose, kBody };

  // What a body record holds of its waiting: the pose Box2D is not told yet, or that the whole
  // body is not built. `reach` holds the shapes wherever Box2D has them and could have them
  // once told.
  struct Entry {
    Waiting waiting = Waiting::kNothing;
    int listLayer = -1;  // the layer whose list holds it (lists drop the others lazily)
    b2Vec2 pos{0, 0};
    float angle = 0;
    b2AABB inBox2d{};      // the shapes where Box2D has them
    float turnRadius = 0;  // how far from the body's origin its shapes reach, turned any way
    b2AABB reach{};
  };

  // The physics world's side: building a body once it is due, and hearing of a placing.
  class Host {
   public:
    virtual void BuildWaitingBody(BodyRecord& r) = 0;
    virtual void PlacedBody() = 0;

   protected:
    ~Host() = default;
  };

  // Switched off, every pose and body goes to Box2D at once: the same results, slower.
  StaticDeferral(Host& host, bool enabled) : host_(host), enabled_(enabled) {}

  // The entry point: settles what waits of the shapes on the layers of `mask` that may reach
  // `box`, in registration order, before a query reads there.
  [[nodiscard]] Settled Settle(std::uint32_t mask, const b2AABB& box);
  // The same before a step, for every shape near a body in `movers` that the step can move:
  // Box2D moves a body at most b2_maxTranslation in a step and turns it about its centre.
  // `layerMeets` is the collision matrix; `worldChanged` says whether anything was touched,
  // placed or moved since the last step (if not, and nothing waited since, the last look holds).
  [[nodiscard]] Settled Settle(std::span<BodyRecord* const> movers, const std::array<std::uint32_t, 32>& layerMeets,
                 bool worldChanged);

  // A static body's new pose (angle in radians): waits, or goes to Box2D when off.
  void DeferPose(BodyRecord& r, b2Vec2 at, float angle);
  // A static body wanted but not built: false when off (build it now).
  bool DeferBody(BodyRecord& r);
  // Shapes made or destroyed on the body change where Box2D has them.
  void ShapesChanged(BodyRecord& r);
  // The waiting pose to Box2D now (the body is about to change type).
  void ApplyPose(BodyRecord& r);
  // Nothing waits any more (the body is built, destroyed or goes away).
  void Forget(BodyRecord& r) const;
  // The record goes away.
  void Drop(BodyRecord& r);
  // The object may be on another layer: the record moves to that layer's list.
  void Relist(BodyRecord& r);
  // The pose Box2D has or will be told, for telling later changes.
  static b2Vec2 PositionToTell(const BodyRecord& r);
  static float AngleToTell(const BodyRecord& r);
  static bool WaitsForBody(const BodyRecord& r);
  std::size_t UnbuiltBodies() const;

 private:
  void SetWaiting(BodyRecord& r, Waiting what);
  void List(BodyRecord& r);
  void Unlist(BodyRecord& r);
  std::uint32_t WaitingLayers(std::uint32_t mask) const;
  void MeasureInBox2d(BodyRecord& r) const;
  void CatchUp(std::uint32_t mask, const b2AABB& box);
  void Apply(BodyRecord& r);

  Host& host_;
  bool enabled_;
  // By layer, every record waiting, and maybe some no longer waiting.
  std::array<std::vector<BodyRecord*>, 32> waitingByLayer_;
  std::vector<BodyRecord*> due_;  // scratch of CatchUp
  bool waitedSinceLook_ = false;  // a record set waiting since the last look before a step
};

}  // namespace hp
