#include "scenes/ads_setup.h"

#include "ads/ads_events.h"
#include "ads/level_editor_base.h"

namespace hp {

namespace {

constexpr int kRewardedGems = 25;

Ref<GameObject> MakeLevelEditorBase(Engine& engine) {
  Ref<GameObject> root = engine.CreateObject("LevelEditorBase");
  auto& config = root->AddComponent<LevelEditorBase>();
  config.rewardedGems = kRewardedGems;
  // Where an interstitial would go, were there a service to show one.
  config.adsEvents = {{GameState::Win, AdType::AdmobInterstitial, 2}, {GameState::GameOver, AdType::ChartboostInterstitial, 3}};
  return root;
}

}  // namespace

void RegisterAdsTemplates(Engine& engine) { engine.RegisterTemplate("LevelEditorBase", MakeLevelEditorBase); }

void AddAdsHook(Engine& engine) {
  // Kept across scene loads, so a scene loaded again finds the one it made before.
  if (AdsEvents::THIS) return;
  engine.CreateObject("AdsEvents")->AddComponent<AdsEvents>().currentReward = RewardedAdsType::GetGems;
}

}  // namespace hp
