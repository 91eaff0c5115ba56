#pragma once
#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace hp {

// An orthographic camera: orthographicSize is half the visible height in world units.
// The object tagged "MainCamera" is the main camera.
class Camera final : public Component {
 public:
  float orthographicSize = 5;
  Color background = Color::Rgb(0x6fb3e8);

  // Screen pixels (origin top-left) to world and back, for the engine's screen size.
  Vec3 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec3 world) const;
  float pixelsPerUnit() const;
};

}  // namespace hp
