/*
 * Builds the pieces that menus share: a panel with its manager, a contents layer, and the gem
 * counter, priced button and video offer that sit on that layer. MakeMenu runs first, because
 * Contents needs the manager it returns; the other builders take a contents object as their
 * parent. Callbacks hold references that they resolve when they fire, so one whose target is gone
 * does nothing.
 */
#include "scenes/menu_panel.h"

#include "ads/ads_events.h"
#include "scenes/ui_builders.h"

namespace hp {

AnimationManager& MakeMenu(Engine& e, Ref<GameObject> canvas, std::string name, std::string title, Vec2 size) {
  Ref<GameObject> panel = MakePanel(e, canvas, std::move(name), std::move(title), size);
  AnimationManager& menu = panel->AddComponent<AnimationManager>();
  if (AppearAnimation* appear = panel->GetComponent<AppearAnimation>())
    appear->onFinished = [m = menu.SelfRef<AnimationManager>()] {
      if (AnimationManager* a = m.get()) a->OnFinished();
    };
  return menu;
}

Ref<GameObject> Contents(Engine& e, AnimationManager& menu) {
  // As large as the panel and centred on it, so children anchored to an edge of the contents land
  // on the panel's edge.
  Ref<GameObject> image = MakeUiRect(e, menu.gameObject().self(), "Image", {0.5f, 0.5f}, {0, 0},
                                     menu.gameObject().GetComponent<UiRect>()->size());
  image->GetComponent<UiRect>()->raycastTarget = false;
  return image;
}

Ref<GameObject> AddCashCounter(Engine& e, Ref<GameObject> contents, Vec2 position) {
  Ref<GameObject> cash = MakeUiRect(e, contents, "CashCounter", {0.5f, 0.5f}, position, {160, 44});
  cash->GetComponent<UiRect>()->raycastTarget = false;
  AddImage(e, cash, "Gem", "gem", {0.5f, 0.5f}, {-34, 0}, {40, 40});
  AddLabel(e, cash, "Text", "0", {0.5f, 0.5f}, {24, 0}, 32, Color::Rgb(0x5a3a1a))
      .gameObject()
      .GetComponent<UiRect>()
      ->SetSize({80, 44});
  return cash;
}

UiButton& AddPricedButton(Engine& e, Ref<GameObject> contents, std::string name, std::string term, int price,
                          std::function<void()> click) {
  // The place is fixed at 130 above the bottom edge, so two of these in one contents would
  // overlap.
  UiButton& buy = AddButton(e, contents, std::move(name), std::move(term), {0.5f, 0}, {0, 130}, std::move(click), {300, 82});
  // The caption keeps to the left of the price.
  if (GameObject* caption = buy.gameObject().Find("Text")) {
    // Measured from the button's centre, the caption spans -138 to 50 and the price 58 to 102.
    caption->GetComponent<UiRect>()->SetPosition({-44, 0});
    caption->GetComponent<UiRect>()->SetSize({188, 74});
  }
  AddImage(e, buy.gameObject().self(), "Gem", "gem", {1, 0.5f}, {-34, 0}, {34, 34});
  // The price is only displayed here; any charge is up to click, so both must use the same amount.
  AddLabel(e, buy.gameObject().self(), "Price", std::to_string(price), {1, 0.5f}, {-70, 0}, 28)
      .gameObject()
      .GetComponent<UiRect>()
      ->SetSize({44, 40});
  return buy;
}

Ref<GameObject> AddVideoOffer(Engine& e, Ref<GameObject> contents, RewardedAdsType reward, std::string count,
                              Vec2 position) {
  Ref<GameObject> offer = MakeUiRect(e, contents, "Video", {0.5f, 0.5f}, position, {320, 60});
  auto& look = offer->AddComponent<UiImage>();
  look.SetSprite("button");
  look.SetColor(Color::Rgb(0x8fd0ff));  // apart from the buttons that spend gems
  AddTermLabel(e, offer, "Text", "watch_video", {0.5f, 0.5f}, {-50, 0}, 26, Color::White(), 200);
  AddLabel(e, offer, "Count", std::move(count), {1, 0.5f}, {-70, 0}, 28).gameObject().GetComponent<UiRect>()->SetSize({70, 40});
  Ref<GameObject> offerRef = offer;
  offer->AddComponent<UiButton>().onClick = [offerRef, reward] {
    // Looked up at each tap; if no video starts, the offer stays visible.
    AdsEvents* ads = AdsEvents::THIS.get();
    // Hidden while the video plays; the menu shows it again when it next opens.
    if (ads && ads->ShowRewardedVideo(reward))
      if (GameObject* g = offerRef.get()) g->SetActive(false);
  };
  offer->SetActive(false);
  return offer;
}

}  // namespace hp
