#include "play/lock_level_rounded.h"

#include "play/main_script.h"
#include "platform/engine.h"
#include "ui/sound_base.h"

namespace hp {

Ref<LockLevelRounded> LockLevelRounded::Instance;

float WheelTurn(Vec2 ballPos, Vec2 catapult, Vec2 hub) {
  const float turn = 0.25f * AngleBetween(catapult - ballPos, ballPos - hub);
  return hub.x < ballPos.x ? -turn : turn;
}

void LockLevelRounded::Awake() {
  Instance = SelfRef<LockLevelRounded>();
  newRot = Quat::Identity();
}

void LockLevelRounded::Rotate(Vec3 _dir, Vec3 _ballPos) {
  (void)_dir;
  GameObject& wheel = gameObject();
  const mainscript* m = mainscript::Instance.get();
  const GameObject* catapult = m ? m->boxCatapult.get() : nullptr;
  const Vec2 k = catapult ? catapult->position().xy() : Vec2{};
  angle = WheelTurn(_ballPos.xy(), k, wheel.position().xy());
  // From where the wheel stands now: a turn still under way is cut short, not queued.
  newRot = wheel.rotation() * Quat::AngleAxis(angle, {0, 0, -1});
  if (SoundBase* sound = SoundBase::Instance.get()) sound->PlayOneShot(sound->kreakWheel);
}

void LockLevelRounded::Update() {
  GameObject& wheel = gameObject();
  const Quat now = wheel.rotation();
  if (Dot(now, newRot) > 0.999999f) return;
  // A fixed share of what is left per second: quick at first, settling gently.
  wheel.SetRotation(NLerp(now, newRot, engine().deltaTime()));
}

}  // namespace hp
