/*
 * Opens the shop dialog on one boost and passes the purchase on. SetBoost asks for the pause,
 * fills the dialog only if it was granted, and remembers the boost; BuyBoost later sends that
 * boost and its listed price to the AnimationManager on the same object.
 */
#include "ui/boost_shop.h"

#include <cstddef>

#include "platform/engine.h"
#include "platform/ui.h"
#include "play/game_play.h"
#include "ui/animation_manager.h"

namespace hp {

const char* BoostShop::DescriptionTerm(BoostType type) {
  switch (type) {
    case BoostType::FiveBallsBoost: return "gives_5_moves";
    case BoostType::ColorBallBoost: return "clears_group";
    case BoostType::FireBallBoost: return "remove_everything";
  }
  return "";
}

void BoostShop::SetBoost(BoostType type) {
  GamePlay::SetGameStatus(GameState::Pause, &gameObject());
  // The request can be refused, so the status is read back before anything is shown.
  if (GamePlay::GameStatus() != GameState::Pause) {
    engine().log().Info("boost shop: play cannot be paused now, the shop stays shut");
    return;
  }
  boostType = type;
  gameObject().SetActive(true);
  // The enum value is the index into the scene's lists; a list too short for it leaves its widget
  // unchanged.
  const std::size_t i = std::size_t(type);
  if (UiImage* image = icon.get(); image && i < icons.size()) image->SetSprite(icons[i]);
  if (UiLabel* label = title.get(); label && i < titles.size()) label->SetTerm(titles[i]);
  if (UiLabel* label = description.get()) label->SetTerm(DescriptionTerm(type));
  if (UiLabel* label = price.get(); label && i < prices.size()) label->SetText(std::to_string(prices[i]));
}

void BoostShop::BuyBoost() {
  const std::size_t i = std::size_t(boostType);
  AnimationManager* shop = gameObject().GetComponent<AnimationManager>();
  if (shop && i < prices.size()) shop->BuyBoost(boostType, prices[i]);
}

void BoostShop::Update() {
  // Only these three states are turned back to Pause; the others are left as they are.
  const GameState s = GamePlay::GameStatus();
  if (s == GameState::Playing || s == GameState::WaitForTarget2 || s == GameState::WaitAfterClose)
    GamePlay::SetGameStatus(GameState::Pause, &gameObject());
}

}  // namespace hp
