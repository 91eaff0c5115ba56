#pragma once
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class LineRenderer;

// A horizontal line across the play area at the object's height, which scene bindings can
// shorten from both ends and restore.
class RemainLine : public Component {
 public:
  static constexpr float kHalfWidth = 8;

  Ref<LineRenderer> line;  // two vertices, on the same object

  void Awake() override;
  // Each end moves step / 2 toward the middle, measured from the full width.
  void UpdateLine(float step);
  void ResetLine();
};

}  // namespace hp
