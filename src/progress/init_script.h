#pragma once
#include <string>

#include "level/level_types.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

// The player's progress and economy, kept in the stored settings. One in each scene.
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
  static float RestLifeTimer;
  static std::string DateOfExit;

  int FiveBallsBoost = 0;
  int ColorBallBoost = 0;
  int FireBallBoost = 0;
  bool BoostActivated = false;  // a boost is armed for the next shot

  void Awake() override;
  // Picks up the progress once a file that was busy at start-up can be read.
  void Update() override;
  // Lifes += count, capped; written through at once.
  void AddLife(int count);
  void ReloadBoosts();
  // Uses one owned boost on the running level: five more moves, or the bubble waiting in
  // the catapult becomes a colour or fire ball. False, with nothing spent, when none is
  // owned or there is no plain waiting bubble to boost.
  bool SpendBoost(BoostType boostType);
  int Owned(BoostType boostType) const;

 private:
  void ReadProgress();
  bool waitingForFile_ = false;
};

}  // namespace hp
