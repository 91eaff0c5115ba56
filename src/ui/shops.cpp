/*
 * Carries out taps on the shop controls and fills in a shop panel as it appears. Panels are found
 * by their path under Canvas, and prices and gem counts are read back from label texts. A pack
 * purchase takes two steps: Buy asks the store and leaves the count in
 * InitScript::waitedPurchaseGems, then Answered has it credited or clears it when the result
 * arrives. Purchases paid in gems finish within the tap, and a shortfall there opens GemsShop over
 * the current panel.
 */
#include "ui/shops.h"

#include <charconv>
#include <string>

#include "ads/level_editor_base.h"
#include "level/level_keys.h"
#include "platform/engine.h"
#include "platform/purchase_service.h"
#include "platform/ui.h"
#include "play/game_play.h"
#include "progress/init_script.h"
#include "ui/animation_manager.h"
#include "ui/boost_shop.h"
#include "ui/sound_base.h"

namespace hp {

namespace {

GameObject* CanvasChild(Engine& e, std::string_view name) { return e.FindAny("Canvas/" + std::string(name)); }

void Open(Engine& e, std::string_view menu) {
  if (GameObject* g = CanvasChild(e, menu)) {
    g->SetActive(true);
  } else {
    e.log().Info("shops: no " + std::string(menu) + " in this scene");
  }
}

// A null parent, a missing child and a child without a label all give null, so callers test only
// the result.
UiLabel* LabelAt(GameObject* parent, std::string_view path) {
  GameObject* g = parent ? parent->Find(path) : nullptr;
  return g ? g->GetComponent<UiLabel>() : nullptr;
}

// The shop's one line to the player: a term, or nothing.
void Tell(AnimationManager& shop, const char* term) {
  if (UiLabel* line = LabelAt(&shop.gameObject(), "Image/Message")) {
    if (*term) {
      line->SetTerm(term);
    } else {
      line->SetText({});
    }
  }
}

bool IsPack(std::string_view name) {
  for (const char* pack : kPackNames)
    if (name == pack) return true;
  return false;
}

void ShowCash(GameObject* menu) {
  if (UiLabel* cash = LabelAt(menu, "Image/CashCounter/Text")) cash->SetText(std::to_string(InitScript::Gems));
}

// The store's answer, whatever became of the shop meanwhile: a paid pack is credited in
// any scene.
void Answered(Engine& e, const Ref<AnimationManager>& shop, const std::string& pack, PurchaseResult result) {
  e.log().Info("gems shop: " + pack + " " + PurchaseResultName(result));
  if (result == PurchaseResult::kSucceeded) {
    if (InitScript* store = InitScript::Instance.get()) {
      // No amount is passed: Buy left the count in waitedPurchaseGems.
      store->PurchaseSucceded();
    } else {
      e.log().Warning("gems shop: no progress store to credit " + std::to_string(InitScript::waitedPurchaseGems) +
                      " gems; they stay waiting");
      // Leaving here skips the reset further down, which is what keeps the count waiting.
      return;
    }
    if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->coins);
    // Follows the credit, so the counters show the new balance.
    ShowGemsOnOpenMenus(e);
    // The player may have closed the shop or left the scene since asking, so only a shop still on
    // screen is closed.
    if (AnimationManager* a = shop.get(); a && a->gameObject().activeInHierarchy()) a->CloseMenu();
    return;
  }
  InitScript::waitedPurchaseGems = 0;
  if (AnimationManager* a = shop.get())
    Tell(*a, result == PurchaseResult::kFailed ? "purchase_failed" : "purchase_cancelled");
}

}  // namespace

// The number must fill the whole text after an optional "x ", so "x 100" gives 100, while "100
// gems", "x" and a number too large for int give none. A minus sign is accepted: "-5" gives -5,
// and Buy and BuyLife turn negative values away themselves.
std::optional<int> ShopNumber(std::string_view text) {
  if (text.substr(0, 2) == "x ") text.remove_prefix(2);
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

// Hidden menus are skipped; OpenBoostShop writes the balance itself when the boost shop is asked
// for.
void ShowGemsOnOpenMenus(Engine& e) {
  for (const char* menu : {"BoostShop", "MenuPreGameOver"})
    if (GameObject* g = CanvasChild(e, menu); g && g->activeInHierarchy()) ShowCash(g);
}

void BuyGems(AnimationManager& from) { Open(from.engine(), "GemsShop"); }

void Buy(AnimationManager& shop, GameObject* pack) {
  Engine& e = shop.engine();
  if (!pack || !IsPack(pack->name())) {
    shop.CloseMenu();
    return;
  }
  PurchaseService& store = e.purchases();
  if (!store.Available()) {
    Tell(shop, "no_store");
    e.log().Info("gems shop: no store on this device, nothing bought");
    return;
  }
  // One purchase at a time: the pending count is the one being bought.
  if (store.Pending()) return;
  // The count shown on the pack is the one credited later, so a missing, unreadable or
  // non-positive count stops the purchase before the store is asked.
  const UiLabel* count = LabelAt(pack, "Count");
  const std::optional<int> gems = count ? ShopNumber(count->text()) : std::nullopt;
  if (!gems || *gems <= 0) {
    e.log().Warning("gems shop: " + pack->name() + " shows no gem count");
    return;
  }
  const std::string name = pack->name();
  Engine* engine = &e;  // owns the store, so it outlives every answer
  // The answer may come after the scene has changed, so the callback keeps a Ref to the shop,
  // tested in Answered, and its own copy of the pack's name instead of the pack pointer.
  const bool asked = store.Purchase(name, [engine, shopRef = shop.SelfRef<AnimationManager>(), name](PurchaseResult r) {
    Answered(*engine, shopRef, name, r);
  });
  // A refused request returns before waitedPurchaseGems is written.
  if (!asked) {
    Tell(shop, "purchase_failed");
    return;
  }
  // Answers come from a later Poll, never from within Purchase.
  InitScript::waitedPurchaseGems = *gems;
  e.log().Info("gems shop: asked the store for " + name + " (" + std::to_string(*gems) + " gems)");
  Tell(shop, "store_waiting");
}

void BuyLifeShop(AnimationManager& from) {
  InitScript* store = InitScript::Instance.get();
  if (store && store->GetLife() < InitScript::CapOfLife) Open(from.engine(), "LiveShop");
}

// Nothing is charged until every check has passed. With 5 gems and the price text "12", 5 < 12
// opens the gems shop and no gems are spent; with 12 gems SpendGems(12) is tried, and the lives
// are restored only if it returns true.
void BuyLife(AnimationManager& shop, GameObject* control) {
  Engine& e = shop.engine();
  InitScript* store = InitScript::Instance.get();
  const UiLabel* priceText = LabelAt(control, "Price");
  const std::optional<int> price = priceText ? ShopNumber(priceText->text()) : std::nullopt;
  if (!store || !price || *price < 0) {
    e.log().Warning("lives shop: no price on the control");
    return;
  }
  // Lives that came back while the shop was open are not sold again.
  if (store->GetLife() >= InitScript::CapOfLife) {
    shop.CloseMenu();
    return;
  }
  if (InitScript::Gems < *price) {
    Open(e, "GemsShop");  // over the lives shop, which stays
    return;
  }
  if (!store->SpendGems(*price)) return;
  store->RestoreLifes();
  shop.CloseMenu();
}

void OpenBoostShop(AnimationManager& from, BoostType type) {
  Engine& e = from.engine();
  GameObject* panel = CanvasChild(e, "BoostShop");
  BoostShop* shop = panel ? panel->GetComponent<BoostShop>() : nullptr;
  if (!shop) {
    e.log().Info(std::string("boost ") + BoostKey(type) + ": no boost shop in this scene");
    return;
  }
  shop->SetBoost(type);
  ShowCash(panel);
}

// Boostable is asked before the store's BuyBoost, and the short-circuit keeps a boost that cannot
// be used from being charged. SpendBoost then uses up the one just bought.
void BuyBoost(AnimationManager& shop, BoostType type, int price) {
  Engine& e = shop.engine();
  InitScript* store = InitScript::Instance.get();
  if (!store) return;
  if (InitScript::Gems < price) {
    Open(e, "GemsShop");  // over the boost shop, which stays
    return;
  }
  // Paid for only when it can be used: between a launch and the refill there is no bubble
  // to make a colour or fire ball of.
  if (!store->Boostable(type) || !store->BuyBoost(type, 1, price)) {
    e.log().Info(std::string("boost shop: ") + BoostKey(type) + " cannot be used now, nothing charged");
    Tell(shop, "boost_not_now");
    return;
  }
  store->SpendBoost(type);
  shop.CloseMenu();
}

void ShopAppears(AnimationManager& shop) {
  GameObject& panel = shop.gameObject();
  if (panel.name() == "GemsShop") {
    PurchaseService& store = shop.engine().purchases();
    // A pack that this panel lacks is skipped, so a scene may carry fewer than kPackNames lists.
    for (const char* name : kPackNames) {
      GameObject* pack = panel.Find(name);
      if (!pack) continue;
      // Greyed where nothing can be bought; a tap still says why.
      if (UiImage* look = pack->GetComponent<UiImage>())
        look->SetColor(store.Available() ? Color::White() : Color{0.8f, 0.8f, 0.8f, 0.5f});
      if (UiLabel* price = LabelAt(pack, "Price")) {
        if (store.Available()) {
          price->SetText(store.PriceText(name));
        } else {
          price->SetTerm("not_available");
        }
      }
    }
    // A purchase asked for during an earlier showing may still be unanswered, so its waiting line
    // returns; otherwise the empty term wipes the last message.
    Tell(shop, store.Pending() ? "store_waiting" : "");
    if (UiLabel* reward = LabelAt(&panel, "Image/Video/Count"))
      if (const LevelEditorBase* config = LevelEditorBase::THIS.get()) reward->SetText("+" + std::to_string(config->rewardedGems));
  }
  if (panel.name() == "BoostShop") Tell(shop, "");
}

}  // namespace hp
