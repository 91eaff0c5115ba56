// PhysicsWorld's entry points and the physics components' own calls into it.
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/box2d_bridge.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics_adapter.h"

namespace hp {
namespace {

// Where a ray of unbounded length stops.
constexpr float kFarDistance = 1e6f;

}  // namespace

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine, bool deferStaticShapes)
    : impl_(std::make_unique<Impl>(engine, deferStaticShapes)) {}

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
  // NaN would pass through std::clamp unchanged, so it is caught first. Infinity then becomes
  // kFarDistance and a negative distance 0.
  if (std::isnan(distance)) return {};
  const float d = std::clamp(distance, 0.0f, kFarDistance);
  // Normalising makes the distance count in world units whatever the direction's length: from (0,
  // 0), direction (3, 4) with distance 10 ends at (6, 8). A direction of nearly zero length leaves
  // both ends at the origin.
  return impl_->Linecast(origin, origin + Normalized(direction) * d, layerMask);
}

std::size_t PhysicsWorld::BodyCount() const {
  // Bodies whose building is deferred are not in the b2World yet, so they are added to give the
  // full count.
  return std::size_t(impl_->world.GetBodyCount()) + impl_->deferral.UnbuiltBodies();
}

std::optional<Pose2D> PhysicsWorld::InterpolatedPose(const GameObject& object, float alpha) const {
  return impl_->Interpolated(object, alpha);
}

std::size_t PhysicsWorld::MovingBodyCount() const { return impl_->movingBodies; }

// ---------------------------------------------------------------- Collider2D

void Collider2D::NoteShapeChange() {
  dirty_ = true;
  engine().NextRevision();
  // Read anew as if switched on: a shape refused for its values is built once they are fixed.
  engine().physics().impl_->Restructured(gameObject());
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  Rigidbody2D* rb = gameObject().GetComponent<Rigidbody2D>();
  // A rigidbody that is switched off counts as none.
  return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

Vec2 Collider2D::worldCenter() const {
  const GameObject& g = gameObject();
  // The offset is scaled before it is turned, then moved to the object's position. At (2, 3), with
  // scale 1 and a turn of 90 degrees, an offset of (1, 0) gives (2, 4).
  return g.position().xy() + Rotated(ScaledOffset(offset_, g.lossyScale()), g.rotation().ZDegrees());
}

void Collider2D::OnEnable() { engine().physics().impl_->Register(*this); }
// Switching off reports a changed structure and does not unregister; that waits for OnDestroy.
// Register can therefore run again for a component that was never unregistered.
void Collider2D::OnDisable() { engine().physics().impl_->Restructured(gameObject()); }
void Collider2D::OnDestroy() { engine().physics().impl_->Unregister(*this); }

// ---------------------------------------------------------------- Rigidbody2D

Vec2 Rigidbody2D::velocity() const {
  // Without a body the pending value is read back, so a velocity just set is seen at once.
  if (body_) return FromB2(static_cast<const b2Body*>(body_)->GetLinearVelocity());
  return pendingVelocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (body_) {
    static_cast<b2Body*>(body_)->SetLinearVelocity(ToB2(v));
    return;
  }
  pendingVelocity_ = v;
  // The flag tells a velocity set to zero from one never set.
  hasPendingVelocity_ = true;
}

float Rigidbody2D::angularVelocity() const {
  // Box2D works in radians a second, the component in degrees: 180 here is about 3.14 there.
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

// Forces add up here, with or without a body, and do not reach Box2D in this call: starting from
// zero, (0, 5) and then (1, 0) leave (1, 5) pending.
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
  // The field holds the scale while there is no body; an existing body also gets it directly, with
  // no dirty mark.
  gravityScale = scale;
  if (body_) static_cast<b2Body*>(body_)->SetGravityScale(scale);
}

void Rigidbody2D::OnEnable() { engine().physics().impl_->Register(*this); }
void Rigidbody2D::OnDisable() { engine().physics().impl_->Restructured(gameObject()); }
void Rigidbody2D::OnDestroy() { engine().physics().impl_->Unregister(*this); }

}  // namespace hp
