#pragma once
#include <string>
#include <vector>

#include "level/level_types.h"
#include "platform/component.h"
#include "platform/level_map.h"
#include "platform/ref.h"

namespace hp {

// The player's progress and economy, kept in the stored settings. One in each scene; its
// counters are process-wide and every change is written through and saved at once. No count
// goes below 0: what would take more than there is is refused, and callers check first.
class Engine;

// The music's and the effects' volumes from the stored "Music" and "Sound" (0 or 1).
void ApplyStoredVolumes(Engine& engine);

class InitScript : public Component {
 public:
  static constexpr int kExecutionOrder = -80;
  int ExecutionOrder() const override { return kExecutionOrder; }

  // Stored counters are read within these bounds, so a damaged or edited file cannot make
  // the sums of play overflow.
  static constexpr int kMaxGems = 99'999'999;
  static constexpr int kMaxBoostCount = 9'999;

  static Ref<InitScript> Instance;
  static int Lifes;
  static int CapOfLife;
  static int Gems;
  static float RestLifeTimer;     // seconds to the next life
  static std::string DateOfExit;  // when the life timer last stopped; see platform/wall_clock.h
  static int waitedPurchaseGems;  // the gems of the pack being bought, credited on success

  int FiveBallsBoost = 0;
  int ColorBallBoost = 0;
  int FireBallBoost = 0;
  bool BoostActivated = false;  // a boost is armed for the next shot
  std::vector<Target> targets;  // each level's goal, by level number; set in the scene
  Target currentTarget = Target::Top;
  // A life counter runs in this scene, so the time spent here is counted as it passes and
  // the exit time is written when the scene is left. Set by the counter.
  bool lifeTimerHere = false;

  void Awake() override;
  // Listens to the level map's level-selected event while enabled.
  void OnEnable() override;
  // Picks up the progress once a file that was busy at start-up can be read.
  void Update() override;
  // Writes what runs on in memory only (the life timer, the time of exit), then saves before
  // returning: a phone may end the app at any moment once it is in the background.
  void OnApplicationPause(bool paused) override;
  void OnDisable() override;

  // A level chosen on the map, or by a level button (the sender): stores it as "OpenLevel",
  // loads its settings for currentTarget and shows the pre-level menu. A map tap that landed
  // on the interface, a choice while the menu is up, and a level whose file does not read
  // are ignored.
  void OnLevelClicked(GameObject* sender, const LevelSelectedArgs& args);

  // Gems += count, kept within 0 and kMaxGems.
  void AddGems(int count);
  // Takes count gems and plays the coins clip; false, changing nothing, when there are
  // fewer than count (or count is negative).
  bool SpendGems(int count);
  void RestoreLifes();
  // Lifes += count, kept within 0 and the cap; written also when that changes nothing.
  void AddLife(int count);
  // Lifes, first lowered to the cap where it (or the stored count) is above it.
  int GetLife();
  // Lifes −= count, stopping at 0; nothing at all when there are none.
  void SpendLife(int count);
  // The store service's call when a gem pack is paid for.
  void PurchaseSucceded();
  void ReloadBoosts();
  // Uses one owned boost on the running level: five more moves, or the bubble waiting in
  // the catapult becomes a colour or fire ball. False, with nothing spent, when none is
  // owned or there is no plain waiting bubble to boost.
  bool SpendBoost(BoostType boostType);
  int Owned(BoostType boostType) const;
  // Whether a boost would take effect now: five moves always, a colour or fire ball only on
  // a plain bubble resting in the catapult.
  bool Boostable(BoostType boostType) const;
  // Pays price and adds count to the boosts owned, in one save; false, changing nothing,
  // when the gems do not cover the price or the count would pass kMaxBoostCount.
  bool BuyBoost(BoostType boostType, int count, int price);

 private:
  void ReadProgress();
  // Gems −= count without saving; false when short.
  bool TakeGems(int count);
  // The writes of a pause and of the end of the scene: the countdown (a pause keeps the
  // stored one when this one stands at 0), lives, gems and, if asked, the time of exit.
  void StoreTimer(bool timerAtZero, bool exitTime);
  bool waitingForFile_ = false;
  int levelSelectedSubscription_ = 0;
};

}  // namespace hp
