#pragma once
// Small helpers where our types meet Box2D's.
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_math.h>

#include <cmath>
#include <cstdint>

#include "platform/math.h"
#include "platform/physics.h"

namespace hp {

// A box of zero size would be a degenerate polygon.
inline constexpr float kMinHalfExtent = 0.0005f;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Offsets follow the object's scale, flips included.
inline Vec2 ScaledOffset(Vec2 offset, Vec3 scale) { return {offset.x * scale.x, offset.y * scale.y}; }

inline b2BodyType TypeFor(BodyType t) { return t == BodyType::kKinematic ? b2_kinematicBody : b2_dynamicBody; }

inline Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

}  // namespace hp
