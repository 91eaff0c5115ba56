// The menus of the play scene: the level-complete, continue, game-over and settings menus.
#include "scenes/game_menus.h"

#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "scenes/menu_panel.h"
#include "scenes/settings_menu.h"
#include "scenes/ui_builders.h"
#include "ui/animation_manager.h"
#include "ui/offline_leadboard.h"

namespace hp {

namespace {

const Color kInk = Color::Rgb(0x5a3a1a);

// The earned stars, the gem row and Next start inactive: until something activates them, the menu
// shows three empty slots and offers no Next to press.
void BuildComplete(Engine& e, Ref<GameObject> canvas) {
  AnimationManager& menu = MakeMenu(e, canvas, "MenuComplete", "well_done", {440, 420});
  Ref<GameObject> image = Contents(e, menu);
  // Both arrays go by the same index: the middle star stands 20 higher and is 104 wide against 90.
  // A slot and its star share position and size, so the star covers its slot exactly.
  const Vec2 at[] = {{-110, 60}, {0, 80}, {110, 60}};
  const float size[] = {90, 104, 90};
  for (int i = 0; i < 3; ++i) {
    // The empty slot stays; the earned star appears over it.
    AddImage(e, image, "Slot" + std::to_string(i + 1), "star_off", {0.5f, 0.5f}, at[i], {size[i], size[i]});
    AddImage(e, image, "Star" + std::to_string(i + 1), "star_on", {0.5f, 0.5f}, at[i], {size[i], size[i]})
        .gameObject()
        .SetActive(false);
  }
  AddLabel(e, image, "Scores", "0", {0.5f, 0.5f}, {0, -20}, 44, kInk);
  Ref<GameObject> coins = MakeUiRect(e, image, "EarnedCoins", {0.5f, 0.5f}, {0, -72}, {160, 44});
  coins->GetComponent<UiRect>()->raycastTarget = false;
  AddImage(e, coins, "Gem", "gem", {0.5f, 0.5f}, {-34, 0}, {40, 40});
  AddLabel(e, coins, "Text", "+0", {0.5f, 0.5f}, {24, 0}, 34, kInk).gameObject().GetComponent<UiRect>()->SetSize({80, 44});
  coins->SetActive(false);
  AddButton(e, image, "Next", "next", {0.5f, 0}, {0, 62}, On(menu, [](AnimationManager& m) { m.Next(); }))
      .gameObject()
      .SetActive(false);
}

void BuildContinue(Engine& e, Ref<GameObject> canvas) {
  AnimationManager& menu = MakeMenu(e, canvas, "MenuPreGameOver", "no_more_moves", {440, 500});
  Ref<GameObject> image = Contents(e, menu);
  // The last argument, 380, keeps the text inside the 440-wide menu; a longer translation shrinks
  // to fit.
  AddTermLabel(e, image, "Text", "continue_q", {0.5f, 0.5f}, {0, 96}, 32, kInk, 380);
  // What the player owns, beside the price on the button.
  AddCashCounter(e, image, {0, 40});
  // The moves on the offer and the price on the button below come from AnimationManager's
  // constants, so the texts follow when those change.
  AddVideoOffer(e, image, RewardedAdsType::GetGoOn, "+" + std::to_string(AnimationManager::kVideoMoves), {0, -24});
  AddPricedButton(e, image, "Play", "continue", AnimationManager::kContinueGems,
                  On(menu, [](AnimationManager& m) { m.Play(); }));
  AddButton(e, image, "Close", "to_map", {0.5f, 0}, {0, 48}, On(menu, [](AnimationManager& m) { m.CloseMenu(); }),
            {200, 64});
}

void BuildGameOver(Engine& e, Ref<GameObject> canvas) {
  AnimationManager& menu = MakeMenu(e, canvas, "MenuGameOver", "game_over", {440, 400});
  Ref<GameObject> image = Contents(e, menu);
  Ref<GameObject> best = MakeUiRect(e, image, "Best", {0.5f, 0.5f}, {0, 50}, {300, 80});
  best->GetComponent<UiRect>()->raycastTarget = false;
  // Added before its Caption and Score children exist, so it cannot rely on them at the moment it
  // is added.
  best->AddComponent<Offlineleadboard>();
  AddTermLabel(e, best, "Caption", "best", {0.5f, 0.5f}, {0, 18}, 26, kInk, 280);
  AddLabel(e, best, "Score", "", {0.5f, 0.5f}, {0, -18}, 36, kInk);
  // Play and Close call the same AnimationManager methods as the continue menu's buttons, so a
  // change to either method affects both menus. The offsets differ by 82 and the half heights add
  // up to 73 (41 + 32), which leaves 9 units between the buttons.
  AddButton(e, image, "Play", "retry", {0.5f, 0}, {0, 130}, On(menu, [](AnimationManager& m) { m.Play(); }), {280, 82});
  AddButton(e, image, "Close", "to_map", {0.5f, 0}, {0, 48}, On(menu, [](AnimationManager& m) { m.CloseMenu(); }),
            {200, 64});
}

}  // namespace

// Build order is drawing order under the canvas: what is made later covers what was made earlier,
// so the settings menu, built last here, lies over the other menus.
void BuildGameMenus(Engine& e, Ref<GameObject> canvas, AnimationManager& holder) {
  MakePanel(e, canvas, "OutOfMoves", "out_of_moves", {420, 160});
  MakePanel(e, canvas, "LevelCleared", "level_cleared", {420, 160});
  BuildComplete(e, canvas);
  BuildContinue(e, canvas);
  BuildGameOver(e, canvas);
  // The pause button reads holder.settings when it is pressed, so the menu has to be stored here
  // before play begins.
  holder.settings = BuildSettingsMenu(e, canvas, holder, SettingsMenuKind::kInPlay);
}

}  // namespace hp
