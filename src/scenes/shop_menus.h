#pragma once
#include "platform/engine.h"

namespace hp {

class AnimationManager;

// The shops' prices and pack sizes: data of the scenes.
inline constexpr int kPackGems[] = {50, 200, 500, 1200};  // "Pack1" … "Pack4"
inline constexpr int kLivesRefillGems = 12;
inline constexpr int kBoostGems[] = {8, 12, 15};  // by BoostType

// The shop panels under the canvas ("GemsShop", "LiveShop", "BoostShop") and the map's
// reward panel ("Reward"). Build them after the other menus: a shop opens over the menu
// that was short of gems.
void BuildShops(Engine& engine, Ref<GameObject> canvas);

// The gems readout "Gems" under parent: the balance, and a tap opens the gems shop through
// holder, the canvas's AnimationManager.
Ref<GameObject> AddGemsButton(Engine& engine, Ref<GameObject> parent, AnimationManager& holder, Vec2 anchor,
                              Vec2 position);

}  // namespace hp
