#pragma once
// What the physics world keeps for one object with physics components.
#include <box2d/b2_body.h>

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/static_deferral.h"

namespace hp {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct BodyRecord {
  GameObject* object = nullptr;
  std::uint64_t seq = 0;               // registration order, the order of the world's records
  bool picked = false;                 // taken for the sync in progress
  bool restructured = false;           // in the world's restructured list
  Rigidbody2D* rigidbody = nullptr;    // the first registered one
  std::vector<Collider2D*> colliders;  // by serial
  b2Body* body = nullptr;
  // What the body was last made from, to tell what changed.
  std::uint64_t stamp = 0;
  std::uint64_t poseStamp = 0;  // the object's PoseStamp then
  // The body's pose is the one its object gave it (not one a step left it in).
  bool poseFromObject = false;
  // A static body so placed, with a shape: looked at only when something on or above its
  // object was set, its `stamp` then maybe older than the last sync (see PhysicsWorld::Impl::Moved).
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
  StaticDeferral::Entry deferred;
};

}  // namespace hp
