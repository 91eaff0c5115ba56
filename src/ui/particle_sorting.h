#pragma once
#include "platform/component.h"

namespace hp {

// Puts the particles on its object above the board, at sortingOrder.
class ParticleSorting : public Component {
 public:
  int sortingOrder = 1;
  void Start() override;
};

// Sounds for effects' animation events.
class SoundParticle : public Component {
 public:
  void Stop();
  void Hit();
};

}  // namespace hp
