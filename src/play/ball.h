#pragma once
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class GameObject;

// The behaviour of one bubble: on the board, waiting in a supply box, in flight or falling.
// This holds the board-side state; flight and matching build on it.
class ball : public Component {
 public:
  Ref<GameObject> mesh;   // the cell the bubble sits on
  bool NotSorting = false;  // keeps its drawing order when put on a cell
  bool setTarget = false;   // launched
  bool newBall = false;     // arrived in the catapult: may be launched
  bool isTarget = false;    // a top-row bubble of a star level
  bool falling = false;
  bool Destroyed = false;   // bursting or gone

  std::vector<Ref<GameObject>> nearBalls;  // touching bubbles, itself usually included
  int countNEarBalls = 0;

  // Collects the bubbles touching this one.
  void connectNearBalls();
  // Lets the bubble drop out of the field under gravity.
  void StartFall();
  // The win sequence's bonus shot: launched, then falling 0.4 s later.
  void PushBallAFterWin();
};

}  // namespace hp
