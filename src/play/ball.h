#pragma once
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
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

  // ---- Hit wobble (ball_hit_anim.cpp): the bubbles around an impact are pushed away from
  // it and spring back, the push spreading through touching bubbles. Purely visual: each
  // moves in its own parent's frame and returns exactly to where it was.
  bool animStarted = false;  // a wobble is running; set for good on the wheel's centre
  // Spreads a wobble from this bubble (the settled shot) to the bubbles touching it, depth
  // first, up to 50 in all; mainscript's animTable holds those that joined.
  void PlayHitAnim(Vec3 newBallPos);
  // Starts this bubble's wobble, unless one runs, and spreads it further.
  void PlayHitAnimCorStart(Vec3 newBallPos, float force);
  Routine PlayHitAnimCor(Vec3 newBallPos, float force);
};

}  // namespace hp
