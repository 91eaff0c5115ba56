#pragma once
#include <string>

#include "ads/ad_types.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

// The ad hooks: told of every change of game state, and the handler of what the ad service
// reports. One for the whole run, kept across scene loads; it starts the engine's ad
// service when it is made.
class AdsEvents : public Component {
 public:
  static Ref<AdsEvents> THIS;

  // What the next video watched to the end grants; each video offer sets its own.
  RewardedAdsType currentReward = RewardedAdsType::GetGems;

  void Awake() override;
  void Start() override;
  void OnDisable() override;

  // Goes through the configured ad events for this state and returns how many apply. No ad
  // is shown: the game has no interstitial service.
  int CheckAdsEvents(GameState state);

  // The ad service's reports.
  void OnAdsInitComplete();
  void OnAdsInitFailed(const std::string& param);
  void OnVideoAdSucceeded(const std::string& param);
  void OnVideoAdFailed(const std::string& param);

  // Grants currentReward. A continue is granted only to a level that is out of moves with
  // its continue menu up, since the video may end after the player has moved on.
  void CheckRewardedAds();

  // Whether a video offer can be shown now.
  bool VideoAvailable() const;
  // A video offer was tapped: the video plays, and if it is watched to the end it grants
  // reward. False when no video can be shown.
  bool ShowRewardedVideo(RewardedAdsType reward);
};

}  // namespace hp
