/*
 * Compares bubbles by identity with linear scans, and builds on that a recursive colour search
 * that fills the caller's list.
 */
#include "play/ball_list.h"

#include "level/layers.h"
#include "play/ball.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace hp {

bool findInArray(const BallList& b, const GameObject* destObj) {
  for (const Ref<GameObject>& r : b)
    if (r == destObj) return true;
  return false;
}

BallList& addFrom(const BallList& b, BallList& b2) {
  for (const Ref<GameObject>& r : b)
    if (!findInArray(b2, r.get())) b2.push_back(r);
  return b2;
}

bool IsBubbleName(const GameObject& object) { return object.name().rfind("ball", 0) == 0; }

bool OnBoard(const GameObject& object) {
  if (object.layer() != layer::kBall) return false;
  const ball* b = object.GetComponent<ball>();
  // An object on the layer without a ball component still counts as held.
  return !b || !b->Destroyed();
}

void CollectSameColor(GameObject& x, BallList& b, int counter) {
  Engine& e = x.engine();
  const Vec2 at = x.position().xy();
  for (Collider2D* c : e.physics().OverlapCircleAll(at, 1.0f, layer::Bit(layer::kBall))) {
    GameObject& other = c->gameObject();
    if (other.tag() != x.tag() || !OnBoard(other) || Distance(other.position().xy(), at) > 1.0f) continue;
    // The list is also the visited set: without this check two neighbouring bubbles would send the
    // search back and forth without end.
    if (findInArray(b, &other)) continue;
    b.push_back(other.self());
    CollectSameColor(other, b, counter + 1);
  }
}

}  // namespace hp
