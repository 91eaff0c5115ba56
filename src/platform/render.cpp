/*
 * Edits line points and flies burst dots, noting picture changes; Start fills a burst, then each
 * Update moves it until its lifetime is spent.
 */
#include "platform/render.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"

namespace hp {

void LineRenderer::SetPositionCount(std::size_t count) {
  if (count == positions_.size()) return;
  positions_.resize(count);
  NotePictureChange();
}

void LineRenderer::SetPosition(std::size_t index, Vec3 position) {
  if (index >= positions_.size()) return;
  SetDrawn(positions_[index], position);
}

void ParticleBurst::Start() {
  particles_.clear();
  age_ = 0;
  over_ = false;
  Random& random = engine().random();
  for (int i = 0; i < count; ++i) {
    const float angle = random.Range(0.0f, 360.0f);
    // At the default speed of 3, dots leave at 1.5 to 3 units per second.
    const float s = speed * random.Range(0.5f, 1.0f);
    particles_.push_back({{0, 0}, Rotated({s, 0}, angle)});
  }
  NotePictureChange();
}

void ParticleBurst::Update() {
  if (over_) return;
  // Noted before the lifetime check, so the frame that clears the dots counts too.
  NotePictureChange();
  const float dt = engine().deltaTime();
  for (Particle& p : particles_) {
    p.velocity.y -= kGravity * dt;
    p.position += p.velocity * dt;
  }
  age_ += dt;
  if (age_ >= lifetime) {
    over_ = true;
    particles_.clear();
    // Takes the whole object, not just this component; over_ stops later updates from asking
    // again.
    if (destroyWhenDone) engine().Destroy(&gameObject());
  }
}

}  // namespace hp
