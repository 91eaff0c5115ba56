#pragma once
#include "platform/component.h"
#include "platform/template.h"

namespace hp {

// Makes the butterflies; sits on "Creator" beside the board builder.
class creatorButterFly final : public Component {
 public:
  Template butterFly_hd, butterFly_ld;
  Template thePrefab;  // the template in use

  void Awake() override;
  // A butterfly from the template, where and as the template places it; it enters from the
  // right when revertButterFly is 1, otherwise from the left.
  void createButterFly(int revertButterFly);
};

}  // namespace hp
