#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace hp {

class Engine;
class PhysicsWorld;
class Rigidbody2D;

struct PhysicsMaterial {
  float friction = 0.4f;
  float bounciness = 0.0f;  // 1: elastic rebound
};

// A shape on an object. Without a Rigidbody2D on the same object it is static and
// follows its object (and the object's parents) wherever they move or turn. A new value of
// its shape's data has the shape built anew at the next sync; the same value again, bit for
// bit (SameBits), is no change.
class Collider2D : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger) { SetShape(isTrigger_, trigger); }
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset) { SetShape(offset_, offset); }
  const PhysicsMaterial& material() const { return material_; }
  void SetMaterial(PhysicsMaterial material) { SetShape(material_, material); }
  Rigidbody2D* attachedRigidbody() const;
  // Where the shape's centre is in the world.
  Vec2 worldCenter() const;

  // The physics world's registration: not for a shape to replace.
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  template <class T>
  void SetShape(T& field, T value) {
    if (SameBits(field, value)) return;
    field = value;
    NoteShapeChange();
  }

 private:
  friend class PhysicsWorld;
  void NoteShapeChange();
  bool isTrigger_ = false;
  Vec2 offset_{};
  PhysicsMaterial material_{};
  bool dirty_ = true;
  void* fixture_ = nullptr;  // owned by the physics world
};

class CircleCollider2D final : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius) { SetShape(radius_, radius); }

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size) { SetShape(size_, size); }

 private:
  Vec2 size_{1, 1};
};

enum class BodyType { kDynamic, kKinematic };

// Makes its object a moving body; the physics world writes the body's pose back to the
// object after each step.
class Rigidbody2D final : public Component {
 public:
  BodyType bodyType = BodyType::kDynamic;
  float gravityScale = 1;
  bool fixedRotation = false;
  float mass = 1;
  float linearDrag = 0;
  // Continuous collision against other dynamic bodies too (static and kinematic ones are
  // always swept): for shapes fast enough to cross another between two steps.
  bool bullet = false;

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  // Applied over the next step only.
  void AddForce(Vec2 force);
  void SetBodyType(BodyType type);
  void SetGravityScale(float scale);
  void Refresh() { dirty_ = true; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  bool dirty_ = true;
  void* body_ = nullptr;  // owned by the physics world
  Vec2 pendingVelocity_{};
  bool hasPendingVelocity_ = false;
  float pendingAngular_ = 0;
  bool hasPendingAngular_ = false;
  Vec2 pendingForce_{};
};

struct ContactPoint2D {
  Vec2 point;
  Vec2 normal;
};

// Delivered to each side; `collider` and `gameObject` are the other side.
struct Collision2D {
  Collider2D* collider = nullptr;
  Collider2D* otherCollider = nullptr;  // this side's shape
  GameObject* gameObject = nullptr;
  Vec2 relativeVelocity{};  // the other side's velocity minus this side's
  std::vector<ContactPoint2D> contacts;  // normals point from the other side toward this one
};

// A body's pose in the world: position and turn (degrees anticlockwise).
struct Pose2D {
  Vec2 position;
  float degrees = 0;
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point{};
  Vec2 normal{};
  float fraction = 0;
  float distance = 0;
};

// The answers to a batch of circle queries, one list per centre in the order asked.
class OverlapBatch {
 public:
  std::size_t size() const { return starts_.size() - 1; }
  std::span<Collider2D* const> operator[](std::size_t i) const {
    return {hits_.data() + starts_[i], starts_[i + 1] - starts_[i]};
  }

 private:
  friend class PhysicsWorld;
  std::vector<Collider2D*> hits_;
  std::vector<std::size_t> starts_{0};
};

// The 2D physics of the engine's objects. Every query sees the objects where they are now.
class PhysicsWorld {
 public:
  // Without deferral every static shape goes to Box2D at once: the same results, slower.
  explicit PhysicsWorld(Engine& engine, bool deferStaticShapes = true);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void SetGravity(Vec2 g);
  Vec2 gravity() const;

  // Moves bodies into place, steps, writes poses back and delivers contacts
  // (enter first, then stay) to every component of both objects. Stay comes on
  // every step two solid shapes touch, the step they met included.
  void Step(float dt);
  // Puts shapes where their objects are; queries and Step call it themselves.
  void SyncTransforms();

  // Every enabled collider overlapping the circle whose layer is in the mask, in a
  // stable order.
  std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, std::uint32_t layerMask = ~0u);
  // OverlapCircleAll at each centre, the same answers, for a fraction of the cost when there
  // are hundreds: the world is synced and settled once for them all.
  OverlapBatch OverlapCirclesAll(std::span<const Vec2> centers, float radius, std::uint32_t layerMask = ~0u);
  // Every enabled collider crossed by the segment, nearest first.
  std::vector<RaycastHit2D> LinecastAll(Vec2 from, Vec2 to, std::uint32_t layerMask = ~0u);
  std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                       std::uint32_t layerMask = ~0u);

  std::size_t BodyCount() const;

  // For drawing between physics steps: the pose `alpha` (0…1) of the way from where the
  // object's body was before the last step to where the step left it. None unless the body
  // is dynamic or kinematic, awake and moved in that step, and the object is still where the
  // step left it: an object placed by code (or moved by its parents) is drawn where it is.
  std::optional<Pose2D> InterpolatedPose(const GameObject& object, float alpha) const;
  // How many bodies InterpolatedPose answers for; drawing skips the lookups when none.
  std::size_t MovingBodyCount() const;

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hp
