#pragma once
#include <functional>
#include <string>

#include "ads/ad_types.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "ui/animation_manager.h"

namespace hp {

// A menu panel (see MakePanel) driven by its own AnimationManager, which is told when the
// panel has appeared.
AnimationManager& MakeMenu(Engine& engine, Ref<GameObject> canvas, std::string name, std::string title, Vec2 size);
// Where a menu's contents sit, as the menus look them up: "Image/…".
Ref<GameObject> Contents(Engine& engine, AnimationManager& menu);

// The player's gems under a menu's contents, as "CashCounter" with the number in "Text".
Ref<GameObject> AddCashCounter(Engine& engine, Ref<GameObject> contents, Vec2 position);
// A buy control low on a menu: its caption, and the price in gems at its right in "Price".
UiButton& AddPricedButton(Engine& engine, Ref<GameObject> contents, std::string name, std::string term, int price,
                          std::function<void()> click);
// The rewarded-video offer "Video" under a menu's contents: a tap plays a video that, watched
// to the end, grants reward, which its label "Count" shows. It shows only where a video can
// be shown (AnimationManager).
Ref<GameObject> AddVideoOffer(Engine& engine, Ref<GameObject> contents, RewardedAdsType reward, std::string count,
                              Vec2 position);

// A control's action on a menu's AnimationManager, for as long as the menu is there.
template <typename F>
std::function<void()> On(AnimationManager& menu, F action) {
  return [m = menu.SelfRef<AnimationManager>(), action] {
    if (AnimationManager* a = m.get()) action(*a);
  };
}

}  // namespace hp
