#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class UiLabel;

// A HUD number, chosen by the name of its object: "Moves", "Score" (or "Scores"), "Level",
// "Target", "Lifes", "Gems", the three boost counts ("5BallsBoost", "ColorBallBoost",
// "FireBallBoost") and "TargetDescription", the level's goal in words.
class Counter : public Component {
 public:
  Ref<UiLabel> label;

  void Start() override;
  void Update() override;

  // What a boost button shows of its count: "+" when none is owned.
  static std::string GetPlus(int boostCount);
  // The level's goal in the current language: the one chosen on the map there, the level's
  // mode in play.
  std::string GetTarget() const;
  // The term that names a goal, or empty for a value that is none.
  static const char* GoalTerm(int goal);
  // The goal's value: the map's chosen level there, the level's mode in play.
  int Goal() const;
  static constexpr int kWarningMoves = 5;

 private:
  enum class Kind { kNone, kMoves, kScore, kLevel, kTarget, kLifes, kGems, kFive, kColor, kFire, kDescription };
  Kind kind_ = Kind::kNone;
  // What the label shows now, so an unchanged number is not formatted again.
  long long shown_ = -1;
  long long shownTotal_ = -1;
  bool warned_ = false;  // the moves warning has sounded and not yet ended
  void ShowNumber(long long value);
  void ShowCount(int owned);  // a boost count, "+" for none
  void UpdateMoves();
};

}  // namespace hp
