#pragma once
#include <vector>

#include "ads/ad_types.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

// The game configuration object: made by each scene's progress store from the resource
// template "LevelEditorBase", which sets its values.
class LevelEditorBase : public Component {
 public:
  static Ref<LevelEditorBase> THIS;  // the one created last

  std::vector<AdEvents> adsEvents;  // the ad-event table
  int rewardedGems = 0;             // what a rewarded video of kind GetGems grants

  // Published at creation, not at the first frame: the game state may change before it.
  void Awake() override;
};

}  // namespace hp
