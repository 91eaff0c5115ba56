#pragma once
// What the automatic player sees of the board before a shot: a plain copy of the bubbles,
// the cells and the frame they turn or scroll in, read from the running game and never
// written back.
#include <vector>

#include "level/level_types.h"
#include "platform/math.h"

namespace hp {

class Engine;

// What a board bubble is, as far as a shot cares.
enum class BotBubbleKind { kColor, kHub, kAnimal, kLight, kCloud, kHole, kOther };

struct BotBubble {
  Vec2 at;  // in the field's own frame (see BotBoard)
  BotBubbleKind kind = BotBubbleKind::kOther;
  BallColor color = BallColor::random;  // for kColor
  int cell = -1;                        // index into BotBoard::cells, -1 when unlinked
  bool target = false;                  // a top-row star bubble
};

struct BotCell {
  Vec2 at;  // in the field's own frame
  int row = 0, col = 0;
  bool free = true;
  int bubble = -1;  // index into BotBoard::bubbles
};

// The field's frame: "-Meshes", which scrolls (hanging fields) or turns (wheels). A point p
// of the field is at origin + Rotated(p, angle) on screen.
struct BotBoard {
  ModeGame mode = ModeGame::Vertical;
  Vec2 origin;
  float angle = 0;      // degrees, the wheel's turn now
  float turnLeft = 0;   // degrees the wheel is still easing through
  Vec2 hubWorld;        // the wheel's pivot on screen
  float topBorderY = 0; // on screen: the lower face of the top bar stops a shot
  float wheelTopY = 6;  // on screen: a wheel's shot rebounds here once
  float anchorLine = 0; // in the field's frame: bubbles at or above it hang from the top
  Vec2 launch;          // where the catapult bubble leaves from
  std::vector<BotBubble> bubbles;
  std::vector<BotCell> cells;
  std::vector<Vec2> bugs;  // seated bugs on screen: a shot bounces off them
  BallColor shotColor = BallColor::random, nextColor = BallColor::random;
  bool hasNext = false;
  int movesLeft = 0;
  int targetsLeft = 0;  // stars still to collect, animals still to free, or 1 for a hub

  Vec2 ToWorld(Vec2 p) const { return origin + Rotated(p, angle); }
  Vec2 ToField(Vec2 w) const { return Rotated(w - origin, -angle); }
};

// Reads the board of the running play scene; empty (no cells) when there is none.
BotBoard ReadBoard(Engine& engine);

}  // namespace hp
