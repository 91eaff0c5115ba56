#pragma once
#include <string>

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

  static Ref<InitScript> Instance;
  static int Lifes;
  static int CapOfLife;
  static int Gems;
  static float RestLifeTimer;
  static std::string DateOfExit;

  bool BoostActivated = false;  // a boost is armed for the next shot

  void Awake() override;
  // Lifes += count, capped; written through at once.
  void AddLife(int count);
};

}  // namespace hp
