#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiImage;

// A picture that shows one of its sprites, chosen by scene bindings.
class RewardIcon : public Component {
 public:
  std::vector<std::string> sprites;
  Ref<UiImage> icon;
  void SetIconSprite(int i);
};

}  // namespace hp
