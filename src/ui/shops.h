#pragma once
// What the shop controls do: the gems shop sells packs through the engine's store, the lives
// shop refills lives for gems, the boost shop sells one boost for gems and uses it at once.
// A shortfall of gems always opens the gems shop. AnimationManager's shop operations play
// the click and call these; `shop` is the AnimationManager of the shop panel the control
// sits on, `from` any menu's.
#include <optional>
#include <string_view>

#include "level/level_types.h"

namespace hp {

class AnimationManager;
class Engine;
class GameObject;

void BuyGems(AnimationManager& from);
// A pack ("Pack1" … "Pack4", its gem count in its "Count" text) is asked of the store, with
// the shop kept open and saying so until the store answers: a success credits the pack once
// and closes the shop, a failure or cancellation credits nothing and says which. Where no
// store is present the tap only says so. Another object only closes the shop.
void Buy(AnimationManager& shop, GameObject* pack);
// Opens the lives shop while a life is missing.
void BuyLifeShop(AnimationManager& from);
// Refills the lives for the gems in the control's "Price" text.
void BuyLife(AnimationManager& shop, GameObject* control);
void OpenBoostShop(AnimationManager& from, BoostType type);
// Charges price only for a boost that takes effect now, and uses it at once.
void BuyBoost(AnimationManager& shop, BoostType type, int price);

// A shop panel appears: its controls show what the store and the player's gems allow.
void ShopAppears(AnimationManager& shop);
// The balance again on the cash counters of the boost shop and the continue menu, if shown.
void ShowGemsOnOpenMenus(Engine& engine);
// The number in a shop text: "x 100" gives 100, "12" gives 12; none for another text.
std::optional<int> ShopNumber(std::string_view text);

inline constexpr const char* kPackNames[] = {"Pack1", "Pack2", "Pack3", "Pack4"};

}  // namespace hp
