// The routines that send butterflies and bonus pickups across the screen, and the electric
// liana they can switch on.
#include <climits>
#include <cstdint>

#include "creatures/creator_butterfly.h"
#include "play/main_script.h"
#include "platform/engine.h"

namespace hp {

bool mainscript::ElectricBoost = false;

Random& mainscript::creaturesRandom() {
  if (!creaturesSeeded_) {
    // Read from a copy: the game's own stream goes on as if nothing had been drawn.
    Random game = engine().random();
    const auto high = std::uint64_t(game.Range(0, INT_MAX));
    const auto low = std::uint64_t(game.Range(0, INT_MAX));
    creaturesRandom_.Seed(((high << 31) | low) ^ 0x6275747465726679ull);
    creaturesSeeded_ = true;
  }
  return creaturesRandom_;
}

Routine mainscript::startButterfly() {
  for (;;) {
    co_await WaitForSeconds{double(creaturesRandom().Range(5, 10))};
    revertButterFly = -revertButterFly;
    if (GameObject* creator = engine().Find("Creator"))
      if (creatorButterFly* maker = creator->GetComponent<creatorButterFly>()) maker->createButterFly(revertButterFly);
  }
}

Routine mainscript::startBonusScore() {
  for (;;) {
    co_await WaitForSeconds{double(creaturesRandom().Range(5, 20))};
    engine().Instantiate(BonusScore);
  }
}

Routine mainscript::startBonusLiana() {
  for (;;) {
    co_await WaitForSeconds{double(creaturesRandom().Range(30, 120))};
    engine().Instantiate(BonusLiana);
  }
}

void mainscript::SwitchLianaBoost() {
  ElectricBoost = !ElectricBoost;
  if (GameObject* liana = ElectricLiana.get()) liana->SetActive(ElectricBoost);
}

}  // namespace hp
