/*
 * Sets a burst's draw layer and order once at start, and plays effect sounds through the shared
 * SoundBase, staying silent without one.
 */
#include "ui/particle_sorting.h"

#include "platform/engine.h"
#include "platform/render.h"
#include "ui/sound_base.h"

namespace hp {

void ParticleSorting::Start() {
  if (ParticleBurst* p = gameObject().GetComponent<ParticleBurst>()) {
    p->sortingLayer = "Ball";  // the layer drawn over the board
    p->sortingOrder = sortingOrder;
  }
}

// Plays the first swish; an empty list plays nothing.
void SoundParticle::Stop() {
  if (SoundBase* s = SoundBase::Instance.get(); s && !s->swish.empty()) s->PlayOneShot(s->swish[0]);
}

void SoundParticle::Hit() {
  if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->hit);
}

}  // namespace hp
