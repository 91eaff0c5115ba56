#pragma once
#include <string>
#include <vector>

#include "level/level_types.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiImage;
class UiLabel;

// The boost shop's dialog: shows the boost on offer, with its price, and holds play paused
// while it is open. Sits on the shop panel beside its AnimationManager.
class BoostShop : public Component {
 public:
  // By BoostType: picture, title term, description, price in gems. Set in the scene.
  std::vector<std::string> icons;
  std::vector<std::string> titles;
  std::vector<std::string> descriptions;  // kept for the scene; the words come from DescriptionTerm
  std::vector<int> prices;
  Ref<UiImage> icon;
  Ref<UiLabel> title, description, price;
  BoostType boostType = BoostType::FiveBallsBoost;

  // The translation term of a boost's description; empty for a value that names none.
  static const char* DescriptionTerm(BoostType type);

  // Pauses play and opens the shop on this boost; play that cannot be paused (a level won,
  // lost or not yet started) opens nothing.
  void SetBoost(BoostType type);
  // The buy control.
  void BuyBoost();
  // Play resumed from under the shop is paused again.
  void Update() override;
};

}  // namespace hp
