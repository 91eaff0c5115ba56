#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace hp {

class GameObject;
class Log;

enum class Ease {
  kLinear,
  kEaseInQuad,
  kEaseOutQuad,
  kEaseInOutQuad,
  kEaseInCubic,
  kEaseOutCubic,
  kEaseInOutCubic,
  kEaseInSine,
  kEaseOutSine,
  kEaseInOutSine,
  kEaseOutBack,
  kEaseOutBounce,
};

// Eased fraction for t in [0, 1].
float ApplyEase(Ease ease, float t);
// "linear", "easeInOutQuad", … ; unknown names give linear.
Ease EaseFromName(std::string_view name);

// Moves objects over time; a move ends with its object.
class Tweens {
 public:
  explicit Tweens(Log& log) : log_(log) {}
  void MoveTo(Ref<GameObject> object, Vec3 target, float seconds, Ease ease,
              std::function<void()> onComplete = {});
  void MoveBy(Ref<GameObject> object, Vec3 offset, float seconds, Ease ease,
              std::function<void()> onComplete = {});
  // Stops the moves of an object without calling their completions.
  void Stop(const GameObject* object);
  bool IsMoving(const GameObject* object) const;
  void Advance(double now);
  void SetNow(double now) { now_ = now; }
  std::size_t Count() const { return moves_.size(); }

 private:
  struct Move {
    Ref<GameObject> object;
    Vec3 from, to;
    double start;
    float seconds;
    Ease ease;
    std::function<void()> onComplete;
    bool done = false;
  };
  Log& log_;
  std::vector<Move> moves_;
  double now_ = 0;
};

}  // namespace hp
