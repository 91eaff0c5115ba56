#pragma once
#include "platform/component.h"
#include "platform/math.h"

namespace hp {

// Sizes the sprite on its object to cover the main camera's whole view, keeping the
// picture's shape (what falls outside is cut off): a background that fills any screen.
class FillView : public Component {
 public:
  Vec2 pictureSize{8, 14.2f};  // the sprite's size at its natural shape
  void LateUpdate() override;

 private:
  Vec2 covered_{};  // the view last covered
};

}  // namespace hp
