// The shops: gem packs for the store, a refill of lives and one boost for gems.
#include "scenes/shop_menus.h"

#include <string>

#include "scenes/menu_panel.h"
#include "scenes/ui_builders.h"
#include "ui/animation_manager.h"
#include "ui/boost_shop.h"
#include "ui/counter.h"
#include "ui/shops.h"

namespace hp {

namespace {

const Color kInk = Color::Rgb(0x5a3a1a);

// The shop's one line to the player (store answers, refusals).
void AddMessage(Engine& e, Ref<GameObject> contents, Vec2 at) {
  // Starts empty, and the 400 by 34 box replaces the 500 wide one that AddLabel gives.
  AddLabel(e, contents, "Message", "", {0.5f, 0.5f}, at, 24, Color::Rgb(0xb0301a))
      .gameObject()
      .GetComponent<UiRect>()
      ->SetSize({400, 34});
}

// The player's gems, following the balance every frame.
void AddLiveCash(Engine& e, Ref<GameObject> contents, Vec2 at) {
  Ref<GameObject> cash = MakeUiRect(e, contents, "CashCounter", {0.5f, 0.5f}, at, {160, 44});
  // The readout is for show only, so its rect takes no presses.
  cash->GetComponent<UiRect>()->raycastTarget = false;
  AddImage(e, cash, "Gem", "gem", {0.5f, 0.5f}, {-34, 0}, {40, 40});
  AddLabel(e, cash, "Gems", "0", {0.5f, 0.5f}, {24, 0}, 32, kInk).gameObject().AddComponent<Counter>();
}

void AddClose(Engine& e, Ref<GameObject> contents, AnimationManager& menu) {
  // CloseMenu acts by the name of the menu's object. None of the shops has a special case there,
  // so closing one hides it and, in a paused game, moves the state on to WaitAfterClose.
  AddButton(e, contents, "Close", "close", {0.5f, 0}, {0, 48}, On(menu, [](AnimationManager& m) { m.CloseMenu(); }),
            {200, 64});
}

void BuildGemsShop(Engine& e, Ref<GameObject> canvas) {
  AnimationManager& menu = MakeMenu(e, canvas, "GemsShop", "gems_shop", {460, 700});
  Ref<GameObject> image = Contents(e, menu);
  AddLiveCash(e, image, {0, 236});
  // The packs sit on the panel itself, as the store's controls are looked up: "GemsShop/Pack1".
  const Vec2 at[] = {{-104, 120}, {104, 120}, {-104, -48}, {104, -48}};
  // One index ties a pack's name, gem count and place together: i = 0 is the first name with 50
  // gems at the upper left, i = 3 the fourth with 1200 at the lower right. The three lists must
  // keep the same order and hold at least four entries.
  for (std::size_t i = 0; i < 4; ++i) {
    Ref<GameObject> pack = MakeUiRect(e, menu.gameObject().self(), kPackNames[i], {0.5f, 0.5f}, at[i], {196, 152});
    pack->AddComponent<UiImage>().SetSprite("button");
    AddImage(e, pack, "Gem", "gem", {0.5f, 0.5f}, {0, 34}, {60, 60});
    AddLabel(e, pack, "Count", "x " + std::to_string(kPackGems[i]), {0.5f, 0.5f}, {0, -20}, 32)
        .gameObject()
        .GetComponent<UiRect>()
        ->SetSize({180, 40});
    // No price is written here; the label is left empty under the name "Price".
    AddLabel(e, pack, "Price", "", {0.5f, 0.5f}, {0, -54}, 22).gameObject().GetComponent<UiRect>()->SetSize({180, 30});
    // The handler passes the pack's own object to Buy, so one manager serves the four packs and
    // the pressed object tells which was chosen.
    pack->AddComponent<UiButton>().onClick = [m = menu.SelfRef<AnimationManager>(), packRef = pack] {
      if (AnimationManager* a = m.get()) a->Buy(packRef.get());
    };
  }
  AddMessage(e, image, {0, -144});
  Ref<GameObject> video = AddVideoOffer(e, image, RewardedAdsType::GetGems, "", {0, -198});
  // Anchored to the right edge of the video button and set 24 in from it.
  AddImage(e, video, "Gem", "gem", {1, 0.5f}, {-24, 0}, {30, 30});
  AddClose(e, image, menu);
}

void BuildLiveShop(Engine& e, Ref<GameObject> canvas) {
  AnimationManager& menu = MakeMenu(e, canvas, "LiveShop", "lives_shop", {440, 480});
  Ref<GameObject> image = Contents(e, menu);
  AddImage(e, image, "Heart", "heart", {0.5f, 0.5f}, {0, 104}, {96, 96});
  AddTermLabel(e, image, "Description", "refill_lives", {0.5f, 0.5f}, {0, 30}, 30, kInk, 380);
  AddLiveCash(e, image, {0, -20});
  // The button is made with an empty handler because the real one needs the button's own object,
  // which exists only after this call.
  UiButton& buy = AddPricedButton(e, image, "Buy", "buy", kLivesRefillGems, {});
  buy.onClick = [m = menu.SelfRef<AnimationManager>(), control = buy.gameObject().self()] {
    if (AnimationManager* a = m.get()) a->BuyLife(control.get());
  };
  AddClose(e, image, menu);
}

void BuildBoostShop(Engine& e, Ref<GameObject> canvas) {
  AnimationManager& menu = MakeMenu(e, canvas, "BoostShop", "boost_five", {440, 540});
  GameObject& panel = menu.gameObject();
  // One panel serves the three boosts: BoostShop holds the lists below and references to the
  // labels and the picture. The lists run parallel in BoostType order, so index 1 pairs
  // "boost_color" with "clears_group" and a price of 12. A new boost needs an entry in each.
  auto& shop = panel.AddComponent<BoostShop>();
  shop.icons = {"boost_five", "boost_color", "boost_fire"};
  shop.titles = {"boost_five", "boost_color", "boost_fire"};
  shop.descriptions = {"gives_5_moves", "clears_group", "remove_everything"};
  shop.prices = {kBoostGems[0], kBoostGems[1], kBoostGems[2]};
  // The title was made together with the panel, outside "Contents", so it is looked up on the
  // panel; if it is not found, shop.title is left as it was.
  if (GameObject* title = panel.Find("Title")) shop.title = title->GetComponent<UiLabel>()->SelfRef<UiLabel>();
  Ref<GameObject> image = Contents(e, menu);
  shop.icon = AddImage(e, image, "Icon", "boost_five", {0.5f, 0.5f}, {0, 120}, {110, 110}).SelfRef<UiImage>();
  shop.description =
      AddTermLabel(e, image, "Description", "gives_5_moves", {0.5f, 0.5f}, {0, 36}, 28, kInk, 380).SelfRef<UiLabel>();
  AddCashCounter(e, image, {0, -14});
  AddMessage(e, image, {0, -56});
  // The panel is built showing the first boost: its title, picture, description and price are
  // those of index 0. The handler carries neither type nor price, since BuyBoost on the shop
  // component takes no arguments.
  UiButton& buy = AddPricedButton(e, image, "Buy", "buy", kBoostGems[0], [s = shop.SelfRef<BoostShop>()] {
    if (BoostShop* b = s.get()) b->BuyBoost();
  });
  // The shop keeps the price label so that the figure on the button can follow the boost on offer.
  // The lookup relies on AddPricedButton giving the button a child named "Price" with a UiLabel.
  shop.price = buy.gameObject().Find("Price")->GetComponent<UiLabel>()->SelfRef<UiLabel>();
  AddClose(e, image, menu);
}

// What a rewarded video brought, on the map.
void BuildReward(Engine& e, Ref<GameObject> canvas) {
  AnimationManager& menu = MakeMenu(e, canvas, "Reward", "reward", {400, 340});
  Ref<GameObject> image = Contents(e, menu);
  AddImage(e, image, "Gem", "gem", {0.5f, 0.5f}, {0, 50}, {90, 90});
  // The child name "Text" is how other code can reach the amount; nothing here changes it from
  // "+0".
  AddLabel(e, image, "Text", "+0", {0.5f, 0.5f}, {0, -20}, 40, kInk);
  AddClose(e, image, menu);
}

}  // namespace

// "LiveShop" and "GemsShop" are looked up by name under the canvas when AnimationManager runs
// short of lives or gems, so the panels must be its children and keep those names.
void BuildShops(Engine& e, Ref<GameObject> canvas) {
  BuildLiveShop(e, canvas);
  BuildBoostShop(e, canvas);
  // Over the others: every shortfall opens it over the menu or shop that was short.
  BuildGemsShop(e, canvas);
  BuildReward(e, canvas);
}

Ref<GameObject> AddGemsButton(Engine& e, Ref<GameObject> parent, AnimationManager& holder, Vec2 anchor, Vec2 position) {
  Ref<GameObject> gems = MakeUiRect(e, parent, "Gems", anchor, position, {110, 56});
  auto& strip = gems->AddComponent<UiImage>();
  strip.SetSprite("panel");
  strip.SetColor(Color::Rgb(0x1a1f3a, 0.75f));
  AddImage(e, gems, "Icon", "gem", {0, 0.5f}, {24, 0}, {34, 34});
  UiLabel& count = AddLabel(e, gems, "Gems", "0", {0, 0.5f}, {72, 0}, 28);
  // AddLabel's default width of 500 would run far past this strip of 110, so the count gets a box
  // of 64.
  count.gameObject().GetComponent<UiRect>()->SetSize({64, 40});
  count.gameObject().AddComponent<Counter>();
  // The sign of a shop: gems can be had here.
  Ref<GameObject> plus = MakeUiRect(e, gems, "Plus", {1, 1}, {-10, -6}, {22, 22});
  // The badge lies over the button's corner; without this it would take the tap meant for the
  // strip.
  plus->GetComponent<UiRect>()->raycastTarget = false;
  plus->AddComponent<UiImage>().SetSprite("button");
  AddLabel(e, plus, "Text", "+", {0.5f, 0.5f}, {0, 0}, 18).gameObject().GetComponent<UiRect>()->SetSize({22, 22});
  // The tap goes through the holder's BuyGems, which plays the click before it opens the shop.
  gems->AddComponent<UiButton>().onClick = [h = holder.SelfRef<AnimationManager>()] {
    if (AnimationManager* a = h.get()) a->BuyGems();
  };
  return gems;
}

}  // namespace hp
