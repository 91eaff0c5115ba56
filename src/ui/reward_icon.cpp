/*
 * Swaps the icon's sprite by index; an index outside sprites changes nothing.
 */
#include "ui/reward_icon.h"

#include "platform/ui.h"

namespace hp {

void RewardIcon::SetIconSprite(int i) {
  UiImage* image = icon.get();
  if (image && i >= 0 && std::size_t(i) < sprites.size()) image->SetSprite(sprites[std::size_t(i)]);
}

}  // namespace hp
