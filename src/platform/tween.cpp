/*
 * Moves objects along eased paths kept in one list. MoveTo records the object's present position
 * and the last time handed in, and Advance places each object for the new time, then drops
 * finished moves. Stopping only marks a move as done, and the erasing waits for the end of
 * Advance, so its loop stays valid while completions start or stop moves.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/log.h"

namespace hp {

float ApplyEase(Ease ease, float t) {
  // Times before the start or past the end hold the end values. Results may still leave 0 to 1:
  // kEaseOutBack overshoots 1 before settling.
  t = Clamp01(t);
  constexpr float kPi = 3.14159265358979f;
  switch (ease) {
    case Ease::kLinear: return t;
    case Ease::kEaseInQuad: return t * t;
    case Ease::kEaseOutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::kEaseInOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::kEaseInCubic: return t * t * t;
    case Ease::kEaseOutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::kEaseInOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::kEaseInSine: return 1 - std::cos(t * kPi / 2);
    case Ease::kEaseOutSine: return std::sin(t * kPi / 2);
    case Ease::kEaseInOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::kEaseOutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
    case Ease::kEaseOutBounce: {
      const float n = 7.5625f, d = 2.75f;
      // Four parabola pieces, each meeting the next at 1. At t = 1/d the first gives n/d² = 1, and
      // the second starts there with 0.25 + 0.75 = 1.
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
      if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
      t -= 2.625f / d;
      return n * t * t + 0.984375f;
    }
  }
  return t;
}

Ease EaseFromName(std::string_view name) {
  static const std::pair<std::string_view, Ease> kNames[] = {
      {"linear", Ease::kLinear},           {"easeInQuad", Ease::kEaseInQuad},
      {"easeOutQuad", Ease::kEaseOutQuad}, {"easeInOutQuad", Ease::kEaseInOutQuad},
      {"easeInCubic", Ease::kEaseInCubic}, {"easeOutCubic", Ease::kEaseOutCubic},
      {"easeInOutCubic", Ease::kEaseInOutCubic}, {"easeInSine", Ease::kEaseInSine},
      {"easeOutSine", Ease::kEaseOutSine}, {"easeInOutSine", Ease::kEaseInOutSine},
      {"easeOutBack", Ease::kEaseOutBack}, {"easeOutBounce", Ease::kEaseOutBounce},
  };
  for (const auto& [n, e] : kNames)
    if (n == name) return e;
  return Ease::kLinear;
}

void Tweens::MoveTo(Ref<GameObject> object, Vec3 target, float seconds, Ease ease,
                    std::function<void()> onComplete) {
  GameObject* g = object.get();
  // With the object gone, nothing is queued and onComplete is never called.
  if (!g) return;
  // A new move replaces a running one, as a second tween on the same property would.
  Stop(g);
  moves_.push_back({object, g->position(), target, now_, seconds, ease, std::move(onComplete)});
}

void Tweens::MoveBy(Ref<GameObject> object, Vec3 offset, float seconds, Ease ease,
                    std::function<void()> onComplete) {
  GameObject* g = object.get();
  if (!g) return;
  // The offset counts from where the object is now, not from a running move's target: at 4 on the
  // way to 10, an offset of 3 ends at 7.
  MoveTo(object, g->position() + offset, seconds, ease, std::move(onComplete));
}

void Tweens::Stop(const GameObject* object) {
  // Marked rather than erased, because a completion may call this while Advance is walking the
  // list.
  for (auto& m : moves_)
    if (m.object.get() == object) m.done = true;
}

bool Tweens::IsMoving(const GameObject* object) const {
  for (const auto& m : moves_)
    if (!m.done && m.object.get() == object) return true;
  return false;
}

void Tweens::Advance(double now) {
  // Set before the loop so that moves started by completions begin at this time.
  now_ = now;
  // Completions may start new moves; those are appended and run from the next frame.
  const std::size_t count = moves_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Move& m = moves_[i];
    if (m.done) continue;
    GameObject* g = m.object.get();
    if (!g) {
      m.done = true;
      continue;
    }
    // A duration of zero or less finishes on the first Advance. Started at 2 for 4 seconds, a move
    // is at t = 0.25 when now is 3.
    const float t = m.seconds <= 0 ? 1.0f : float((now - m.start) / m.seconds);
    const float k = ApplyEase(m.ease, t);
    g->SetPosition(m.from + (m.to - m.from) * k);
    if (t >= 1.0f) {
      // Lands exactly on the target, free of the rounding in the interpolation.
      g->SetPosition(m.to);
      m.done = true;
      if (m.onComplete) {
        // Moved out before the call: a completion that starts a move can reallocate moves_ and
        // leave m dangling, so m must not be touched afterwards.
        auto done = std::move(m.onComplete);
        // A failing completion is logged; the other moves go on.
        log_.Guard([] { return "tween completion"; }, done);
      }
    }
  }
  moves_.erase(std::remove_if(moves_.begin(), moves_.end(), [](const Move& m) { return m.done; }),
               moves_.end());
}

}  // namespace hp
