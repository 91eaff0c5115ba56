/*
 * Links the ad service to the game's rewards. Awake registers callbacks with the service, and
 * ShowRewardedVideo notes in currentReward what the next video is worth. A success report then
 * leads to CheckRewardedAds, which reads that field and grants the reward if the game can still
 * take it. Apart from this path, CheckAdsEvents counts the configured ads that match a game state.
 */
#include "ads/ads_events.h"

#include "ads/level_editor_base.h"
#include "level/level_data.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "play/game_play.h"
#include "progress/init_script.h"
#include "ui/animation_manager.h"
#include "ui/shops.h"

namespace hp {

Ref<AdsEvents> AdsEvents::THIS;

void AdsEvents::Awake() {
  Engine& e = engine();
  e.DontDestroyOnLoad(gameObject());
  THIS = SelfRef<AdsEvents>();
  e.log().Info("[AdsEvents] Awake");
  // The service reports to this hook for the rest of the run; a report that comes after
  // the hook is gone finds no one.
  auto hook = SelfRef<AdsEvents>();
  AdListener listener;
  listener.initComplete = [hook] {
    if (AdsEvents* a = hook.get()) a->OnAdsInitComplete();
  };
  listener.initFailed = [hook](const std::string& p) {
    if (AdsEvents* a = hook.get()) a->OnAdsInitFailed(p);
  };
  listener.videoSucceeded = [hook](const std::string& p) {
    if (AdsEvents* a = hook.get()) a->OnVideoAdSucceeded(p);
  };
  listener.videoFailed = [hook](const std::string& p) {
    if (AdsEvents* a = hook.get()) a->OnVideoAdFailed(p);
  };
  e.ads().Start(std::move(listener));
}

void AdsEvents::Start() { engine().log().Info("[AdsEvents] Start"); }

void AdsEvents::OnDisable() { engine().log().Info("[AdsEvents] OnDisable"); }

// Returns a count and shows nothing itself: with three configured events, two of them for the
// given state, the result is 2. Without a configuration it is 0.
int AdsEvents::CheckAdsEvents(GameState state) {
  const LevelEditorBase* config = LevelEditorBase::THIS.get();
  if (!config) return 0;
  int due = 0;
  for (const AdEvents& event : config->adsEvents)
    if (event.gameEvent == state) ++due;
  return due;
}

void AdsEvents::OnAdsInitComplete() { engine().log().Info("[AdsEvents] OnAdsInitComplete"); }

void AdsEvents::OnAdsInitFailed(const std::string& param) {
  engine().log().Info("[AdsEvents] OnAdsInitFailed -> " + param);
}

// The grant hangs on this report alone; a failed video is only logged. The parameter is not used
// to choose the reward.
void AdsEvents::OnVideoAdSucceeded(const std::string& param) {
  engine().log().Info("[AdsEvents] OnVideoAdSucceeded -> " + param);
  CheckRewardedAds();
}

void AdsEvents::OnVideoAdFailed(const std::string& param) {
  engine().log().Info("[AdsEvents] OnVideoAdFailed -> " + param);
}

namespace {

// Null when either the object or its AnimationManager is missing, which Shown accepts as not
// shown.
AnimationManager* MenuOf(Engine& e, const char* name) {
  GameObject* menu = e.FindAny(std::string("Canvas/") + name);
  return menu ? menu->GetComponent<AnimationManager>() : nullptr;
}

bool Shown(const AnimationManager* menu) { return menu && menu->gameObject().activeInHierarchy(); }

}  // namespace

// Conditions are tested when the report arrives, not when the video was requested, because the
// scene or menu may have changed in between.
void AdsEvents::CheckRewardedAds() {
  Engine& e = engine();
  const bool onMap = e.ActiveSceneName() == "map";
  switch (currentReward) {
    case RewardedAdsType::GetLifes:
      e.log().Info("[AdsEvents] CheckRewardedAds 6");
      return;
    case RewardedAdsType::GetGoOn: {
      AnimationManager* menu = MenuOf(e, "MenuPreGameOver");
      // All four must hold: the play scene, the menu on display, a lost game and no moves left.
      // With 3 moves left, for example, the reward is dropped with a log line.
      if (e.ActiveSceneName() != "game" || !Shown(menu) || GamePlay::GameStatus() != GameState::GameOver ||
          LevelData::LimitAmount() > 0) {
        e.log().Info("[AdsEvents] CheckRewardedAds: no level is waiting for a continue");
        return;
      }
      // Despite its name, this call is the granting path, reached after a watched video.
      menu->GoOnFailed();
      return;
    }
    case RewardedAdsType::GetGems: {
      InitScript* store = InitScript::Instance.get();
      // Leaving here comes before the reward panel is touched, so no amount is announced that
      // could not be added.
      if (!store) return;
      const LevelEditorBase* config = LevelEditorBase::THIS.get();
      // A missing configuration gives 0, and the panel would then read "+0".
      const int gems = config ? config->rewardedGems : 0;
      if (onMap)
        if (GameObject* reward = e.FindAny("Canvas/Reward")) {
          // The label is filled before the panel is activated, so it never appears with an old
          // amount. The panel belongs to the map; the gems are added in any scene.
          if (GameObject* text = reward->Find("Image/Text"))
            if (UiLabel* label = text->GetComponent<UiLabel>()) label->SetText("+" + std::to_string(gems));
          reward->SetActive(true);
        }
      store->AddGems(gems);
      // Has to follow AddGems, so that the menus are refreshed after the balance has changed.
      ShowGemsOnOpenMenus(e);
      if (AnimationManager* shop = MenuOf(e, "GemsShop"); Shown(shop)) shop->CloseMenu();
      return;
    }
  }
}

bool AdsEvents::VideoAvailable() const { return engine().ads().CanShowVideo(); }

// The reward is stored before the video starts because the success report does not say which one
// was asked for. There is a single slot, so a later request replaces an earlier one. When no video
// is available, the slot keeps its old value.
bool AdsEvents::ShowRewardedVideo(RewardedAdsType reward) {
  Engine& e = engine();
  if (!e.ads().CanShowVideo()) return false;
  currentReward = reward;
  return e.ads().ShowRewardedVideo();
}

}  // namespace hp
