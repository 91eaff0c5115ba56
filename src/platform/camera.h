#pragma once
#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace hp {

// An orthographic camera: orthographicSize is half the visible height in world units.
// The object tagged "MainCamera" is the main camera.
class Camera final : public Component {
 public:
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { SetDrawn(orthographicSize_, size); }
  Color background() const { return background_; }
  void SetBackground(Color color) { SetDrawn(background_, color); }

  // Screen pixels (origin top-left) to world and back, for the engine's screen size.
  Vec3 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec3 world) const;
  float pixelsPerUnit() const;

 private:
  float orthographicSize_ = 5;
  Color background_ = Color::Rgb(0x6fb3e8);
};

}  // namespace hp
