/*
 * Passes a component's requests on to the engine of its owning object: enable changes and resumed
 * updates go to the engine itself, routines and delayed calls to its scheduler, with this
 * component given as their owner.
 */
#include "platform/component.h"

#include "platform/engine.h"
#include "platform/game_object.h"

namespace hp {

Engine& Component::engine() const { return owner_->engine(); }

void Component::ResumeUpdates() {
  if (!(pausedHooks_ & kIdleUpdate)) return;
  pausedHooks_ &= std::uint8_t(~kIdleUpdate);
  // Before Start has run, clearing the bit is enough, as the engine lists the component right
  // after Start.
  if (started_ && !removed_) engine().AddToHookLists(*this);
}

void Component::NotePictureChange() {
  // A drawn field may be set before there is an owner; Engine::Register raises the revision
  // itself.
  if (owner_) owner_->engine().NextPictureRevision();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the engine is told, because Engine::Awaken reads it to decide on OnEnable.
  enabled_ = enabled;
  engine().EnableChanged(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !removed_ && owner_ && !owner_->removing() && owner_->activeInHierarchy();
}

std::uint64_t Component::StartRoutine(Routine routine) {
  // A disabled component may still start routines; only removal or an inactive object refuses
  // them, with id 0.
  if (removed_ || destroying_ || !owner_->activeInHierarchy()) {
    engine().log().Warning("routine not started: " + owner_->name() + " is inactive");
    return 0;
  }
  return engine().scheduler().Start(this, std::move(routine));
}

void Component::StopRoutine(std::uint64_t id) { engine().scheduler().Stop(id); }
void Component::StopAllRoutines() { engine().scheduler().KillOwnedBy(this, false); }

void Component::Invoke(std::string name, float seconds, std::function<void()> call) {
  if (removed_ || destroying_) return;
  engine().scheduler().Invoke(this, std::move(name), seconds, std::move(call));
}

void Component::CancelInvoke(const std::string& name) { engine().scheduler().CancelInvoke(this, name); }

bool Component::IsInvoking(const std::string& name) const {
  return owner_->engine().scheduler().IsInvoking(this, name);
}

}  // namespace hp
