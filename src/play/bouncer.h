#pragma once
#include "platform/component.h"
#include "platform/math.h"
#include "play/ball_list.h"

namespace hp {

// Moves a bubble between supply boxes and down the board.
class bouncer final : public Component {
 public:
  float offset = 0;  // the row shift of the cell the bubble sits on

  // Into the catapult in 0.3 s; the bubble may be launched once it arrives.
  void bounceToCatapult(Vec3 target);
  // To a point in 0.3 s while playing, at once after a win, not at all otherwise.
  void bounceTo(Vec3 target);
  // The end of a move into the catapult.
  void newBall();
  // The same colour search as the bubble's own.
  void checkNextNearestColor(BallList& b, int counter);
  // Lowers a board bubble by one row.
  void dropDown();
};

}  // namespace hp
