#pragma once
#include <string>
#include <vector>

#include "platform/component.h"

namespace hp {

// The goal's picture: targets[0] for a hanging field's stars, targets[1] for the wheel's
// centre (and, here, targets[2] for the animals of a rescue).
class TargetIcon : public Component {
 public:
  std::vector<std::string> targets;
  void OnEnable() override { GetTarget(); }
  void GetTarget();
  void SetIcon(int num);
};

}  // namespace hp
