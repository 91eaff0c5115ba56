/*
 * Takes a snapshot of the running play scene for the automatic player. ReadBoard fixes the field's
 * origin and angle first, because the later ToField conversions rest on them. Squares are read
 * before bubbles: that pass builds the map by which a bubble finds its cell, and the two lists
 * then refer to each other by index. Bubbles and cells are kept in the field's frame, while the
 * launch point and the bugs stay in screen coordinates.
 */
#include "bot_board.h"

#include <string>
#include <unordered_map>

#include "creatures/bug.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "play/ball.h"
#include "play/color_ball_script.h"
#include "play/creator_ball.h"
#include "play/grid.h"
#include "play/lock_level_rounded.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace hp {

namespace {

// Brings an angle into -180 to 180 by whole turns, so 340 becomes -20; both ends are left as they
// are.
float Wrap(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

BotBubbleKind KindOf(const std::string& tag) {
  if (tag == "centerball") return BotBubbleKind::kHub;
  if (Has(tag, "animal")) return BotBubbleKind::kAnimal;
  if (tag == "light") return BotBubbleKind::kLight;
  if (tag == "cloud") return BotBubbleKind::kCloud;
  if (tag == "black_hole") return BotBubbleKind::kHole;
  for (int c = 1; c <= 5; ++c)
    if (tag == BallColorName(BallColor(c))) return BotBubbleKind::kColor;
  return BotBubbleKind::kOther;
}

// A tag that names none of the five colours gives random, so hubs, animals and the like carry that
// value.
BallColor ColorOfTag(const std::string& tag) {
  for (int c = 1; c <= 5; ++c)
    if (tag == BallColorName(BallColor(c))) return BallColor(c);
  return BallColor::random;
}

// Null when the box is missing, has no Grid, or its Grid holds nothing.
GameObject* Waiting(const Ref<GameObject>& box) {
  const Grid* g = box ? box->GetComponent<Grid>() : nullptr;
  return g ? g->Busy() : nullptr;
}

}  // namespace

BotBoard ReadBoard(Engine& engine) {
  BotBoard board;
  const mainscript* m = mainscript::Instance.get();
  const creatorBall* builder = creatorBall::Instance.get();
  GameObject* field = engine.Find("-Meshes");
  // Leaving here keeps the cells empty, which is how a caller tells that there is no board.
  if (!m || !builder || !field) return board;
  board.mode = LevelData::mode;
  board.origin = field->position().xy();
  board.angle = field->rotation().ZDegrees();
  // Wrapped to take the short way round: a target of 350 with the wheel at 10 leaves -20, not 340.
  if (board.mode == ModeGame::Rounded)
    if (const LockLevelRounded* wheel = LockLevelRounded::Instance.get())
      board.turnLeft = Wrap(wheel->newRot.ZDegrees() - board.angle);
  board.hubWorld = board.origin;
  if (m->TopBorder) {
    board.topBorderY = m->TopBorder->position().y - 0.15f;
    board.anchorLine = board.ToField(m->TopBorder->position().xy()).y - 0.5f;
  }
  board.wheelTopY = m->topBorder;
  if (GameObject* shot = Waiting(m->boxCatapult)) {
    board.launch = shot->position().xy();
    if (const ColorBallScript* look = shot->GetComponent<ColorBallScript>()) board.shotColor = look->mainColor;
  }
  if (GameObject* next = Waiting(m->boxSecond)) {
    board.hasNext = true;
    if (const ColorBallScript* look = next->GetComponent<ColorBallScript>()) board.nextColor = look->mainColor;
  }
  board.movesLeft = int(LevelData::LimitAmount());
  switch (board.mode) {
    // Six stars are the goal here, so a counter of 4 leaves 2; the clamp keeps a counter past the
    // goal at 0.
    case ModeGame::Vertical: board.targetsLeft = std::max(0, 6 - m->TargetCounter); break;
    case ModeGame::Rounded: board.targetsLeft = m->TargetCounter >= 1 ? 0 : 1; break;
    case ModeGame::Animals: board.targetsLeft = std::max(0, m->TotalTargets - m->TargetCounter); break;
  }

  const std::vector<Ref<GameObject>>& squares = builder->squares;
  std::unordered_map<const GameObject*, int> cellOf;
  board.cells.reserve(squares.size());
  for (std::size_t i = 0; i < squares.size(); ++i) {
    BotCell cell;
    // Squares are stored row by row, so index columns + 2 is row 1, column 2.
    cell.row = int(i) / creatorBall::columns;
    cell.col = int(i) % creatorBall::columns;
    if (const GameObject* g = squares[i].get()) {
      cell.at = board.ToField(g->position().xy());
      cellOf[g] = int(i);
      const Grid* grid = g->GetComponent<Grid>();
      cell.free = !grid || !grid->Busy();
    } else {
      // A missing square still takes a slot, to keep cell indices equal to square indices. It is
      // not free, so the landing search passes over it.
      cell.free = false;
      cell.at = {1e6f, 1e6f};
    }
    board.cells.push_back(cell);
  }
  if (m->Balls) {
    for (const Ref<GameObject>& child : m->Balls->children()) {
      GameObject* g = child.get();
      const ball* b = g ? g->GetComponent<ball>() : nullptr;
      if (!b || b->Destroyed() || g->removing() || g->layer() != layer::kBall) continue;
      BotBubble bubble;
      bubble.at = board.ToField(g->position().xy());
      bubble.kind = KindOf(g->tag());
      bubble.color = ColorOfTag(g->tag());
      bubble.target = b->isTarget;
      if (auto it = cellOf.find(b->mesh.get()); it != cellOf.end()) {
        bubble.cell = it->second;
        // The bubble's index is the list's size before the push below, so this link has to be made
        // first. A bubble whose mesh is not among the squares keeps cell -1.
        board.cells[std::size_t(it->second)].bubble = int(board.bubbles.size());
      }
      board.bubbles.push_back(bubble);
    }
  }
  // A seated bug is solid; one still hopping to its seat soon will be, so it counts as there.
  for (const Bug* bug : SeatedBugs(engine)) {
    const GameObject* seat = bug->gameObject().parentPtr();
    board.bugs.push_back((seat ? seat : &bug->gameObject())->position().xy());
  }
  return board;
}

}  // namespace hp
