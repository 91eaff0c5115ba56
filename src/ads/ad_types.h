#pragma once
#include "play/game_state.h"

namespace hp {

enum class AdType { AdmobInterstitial = 0, ChartboostInterstitial = 1, VideoAd = 2 };

// What a rewarded video, watched to the end, grants.
enum class RewardedAdsType { GetLifes = 0, GetGems = 1, GetGoOn = 2 };

// One configured ad event: an ad of adType at the game state gameEvent, every everyLevel
// levels.
struct AdEvents {
  GameState gameEvent = GameState::Playing;
  AdType adType = AdType::AdmobInterstitial;
  int everyLevel = 1;
};

}  // namespace hp
