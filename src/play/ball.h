#pragma once
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "play/ball_list.h"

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
  bool isPaused = false;    // copied from the controller when the bubble is made
  static int fireworks;     // ShowFirework calls in this run

  // Bursting or gone. Setting it switches off the box collider, the picture and the
  // colour animation first.
  bool Destroyed() const { return destroyed; }
  void SetDestroyed(bool value);

  std::vector<Ref<GameObject>> nearBalls;  // touching bubbles, itself usually included
  int countNEarBalls = 0;

  // Collects the bubbles touching this one.
  void connectNearBalls();
  // Lets the bubble drop out of the field under gravity.
  void StartFall();
  // Whether this bubble, reached by a search whose path is b, hangs from an anchor; b ends
  // up holding the loose group when it does not.
  bool checkNearestBall(BallList& b);

  // Colour matching on the settled shot: a group of three or more pops and scores.
  void checkNearestColor();
  void checkNextNearestColor(BallList& b, int counter);
  // Pops the entries of *b in turn; a pause shorter than a frame means the next frame.
  Routine DestroyCor(std::shared_ptr<BallList> b, float speed = 0.1f);
  // The pop of this bubble: grow, burst into particles, gone 1 s later.
  Routine explode();
  void DestroySingle(GameObject& obj, float speed = 0.1f);
  // Caught by a pot: gone at once, no burst.
  void SplashDestroy();
  void growUp();
  void growUpDelayed();
  void growUpPlaySound();
  void destroy(std::shared_ptr<BallList> b, float speed = 0.1f);
  void destroy();
  void destroy(GameObject& obj);
  void ShowFirework();
  void changeNearestColor();
  // The win sequence's bonus shot: launched, then falling 0.4 s later.
  void PushBallAFterWin();

  // ---- Hit wobble (ball_hit_anim.cpp): the bubbles around an impact are pushed away from
  // it and spring back, the push spreading through touching bubbles. Purely visual: each
  // moves in its own parent's frame and returns exactly to where it was.
  bool animStarted = false;  // a wobble is running; set for good on the wheel's centre
  // Starts a new wobble from this bubble (the settled shot): forgets the last one's bubbles,
  // then spreads to the bubbles touching it, depth first, up to 50 in all; mainscript's
  // animTable holds those that joined.
  void PlayHitAnim(Vec3 newBallPos);
  // Starts this bubble's wobble, unless one runs, and spreads it further.
  void PlayHitAnimCorStart(Vec3 newBallPos, float force);
  Routine PlayHitAnimCor(Vec3 newBallPos, float force);

  // Bugs this bubble has bumped into; a value above 2 is not taken.
  int HitBug1() const { return HitBug; }
  void SetHitBug1(int value) {
    if (value <= 2) HitBug = value;
  }
  int HitBug = 0;

 private:
  Routine FlyToTarget();
  bool destroyed = false;
};

}  // namespace hp
