/*
 * Converts between screen pixels and world units around the camera object's position, flipping y
 * both ways because screen y grows downward.
 */
#include "platform/camera.h"

#include "platform/engine.h"

namespace hp {

float Camera::pixelsPerUnit() const {
  // With size 5, a screen 1000 pixels high shows 10 units, giving 100 pixels per unit.
  return engine().screenSize().y / (2.0f * orthographicSize());
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
  const Vec2 size = engine().screenSize();
  const float ppu = pixelsPerUnit();
  const Vec3 c = gameObject().position();
  return {c.x + (screen.x - size.x * 0.5f) / ppu, c.y - (screen.y - size.y * 0.5f) / ppu, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec2 size = engine().screenSize();
  const float ppu = pixelsPerUnit();
  const Vec3 c = gameObject().position();
  return {size.x * 0.5f + (world.x - c.x) * ppu, size.y * 0.5f - (world.y - c.y) * ppu};
}

}  // namespace hp
