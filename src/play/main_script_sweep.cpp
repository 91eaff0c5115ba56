// The controller's side of popping and falling: the combo, the loose-bubble sweep after a
// shot, the release of loose groups and the re-linking of cells and bubbles.
#include <algorithm>

#include "creatures/bug.h"
#include "play/creator_ball.h"
#include "play/grid.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "play/ball.h"
#include "play/bouncer.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "ui/sound_base.h"

namespace hp {

// The clip index follows the combo and stops at the last clip: with six clips, a count of 3 plays
// index 2 and a count of 9 plays index 5. Reaching 6 also lights the fire and sets doubleScore to
// 2, and both last until a count below 1 comes in, since counts from 1 to 5 leave them alone.
void mainscript::SetComboCount(int n) {
  _ComboCount = n;
  SoundBase* sound = SoundBase::Instance.get();
  if (n >= 1) {
    if (sound && !sound->combo.empty())
      sound->PlayOneShot(sound->combo[std::size_t(std::min<int>(n, int(sound->combo.size())) - 1)]);
    if (creatorBall* builder = creatorBall::Instance.get()) builder->CreateBug(lastBall, n);
    if (n >= 6) {
      if (sound && sound->combo.size() >= 6) sound->PlayOneShot(sound->combo[5]);
      if (GameObject* fire = FireEffect.get()) fire->SetActive(true);
      doubleScore = 2;
    }
  } else {
    DestroyBugs();
    if (GameObject* fire = FireEffect.get()) fire->SetActive(false);
    doubleScore = 1;
  }
}

// Relinks the board with one batched overlap query. Entry i of onBoard, at and near belongs to the
// same bubble, so the two pushes must stay paired. fixedBalls also takes in balls outside the
// kBall layer, which get no links here.
void mainscript::connectNearBallsGlobal() {
  fixedBalls.clear();
  std::vector<ball*> onBoard;
  std::vector<Vec2> at;
  for (ball* b : engine().FindObjectsOfType<ball>()) {
    fixedBalls.push_back(b->gameObject().self());
    if (b->gameObject().layer() != layer::kBall) continue;
    onBoard.push_back(b);
    at.push_back(b->gameObject().position().xy());
  }
  const OverlapBatch near = engine().physics().OverlapCirclesAll(at, ball::kNearRadius, layer::Bit(layer::kBall));
  for (std::size_t i = 0; i < onBoard.size(); ++i) onBoard[i]->connectNearBalls(near[i]);
}

void mainscript::destroy(GameObject& obj) {
  // Off the kBall layer, a popped bubble no longer turns up in the overlap query that links
  // neighbours.
  if (IsBubbleName(obj)) obj.SetLayer(layer::kDefault);
  bounceCounter = 0;
  if (ball* b = obj.GetComponent<ball>()) {
    b->SetDestroyed(true);
    b->growUp();
  }
}

void mainscript::destroyAllballs() {
  GameObject* container = Balls.get();
  if (!container) return;
  const auto children = container->children();  // copy: popping may re-parent
  for (const Ref<GameObject>& child : children)
    if (GameObject* b = child.get(); b && !b->CompareTag("centerball")) destroy(*b);
  CheckFreeChicken();
}

void mainscript::destroy(const BallList& b) {
  bounceCounter = 0;
  for (const Ref<GameObject>& r : b) {
    GameObject* e = r.get();
    if (!e) continue;
    if (IsBubbleName(*e)) e->SetLayer(layer::kDefault);
    // Bubbles already marked destroyed are passed over, so one that is popping does not start to
    // fall as well.
    if (ball* bb = e->GetComponent<ball>(); bb && !bb->Destroyed()) bb->StartFall();
  }
  CheckFreeChicken();
}

Routine mainscript::destroyAloneBall() {
  newBall2 = {};  // a new shot may be launched from now on
  // Bigger pops take longer; let them show before the loose bubbles go.
  co_await WaitForSeconds{std::max(float(countOfPreparedToDestroy) / 50.0f, 0.6f)};
  connectNearBallsGlobal();
  destringAloneBall = true;
  arraycounter = 0;
  // The loop gives up control between bubbles, and connectNearBallsGlobal clears fixedBalls, so
  // walking a copy keeps the range valid.
  const BallList snapshot = fixedBalls;
  controlArray.clear();
  for (const Ref<GameObject>& r : snapshot) {
    {
      // These checks come before the wait, so a skipped bubble costs no frame.
      GameObject* o = r.get();
      if (!o || !OnBoard(*o) || findInArray(controlArray, o)) continue;
      const ball* b = o->GetComponent<ball>();
      if (!b || b->nearBalls.empty() || b->nearBalls.size() > 6) continue;
    }
    // One frame per bubble examined: the sweep spreads its work over frames.
    co_await EndOfFrame{};
    // The object may have gone or left the board during that frame, so it is looked up and tested
    // again.
    GameObject* o = r.get();
    ball* b = o ? o->GetComponent<ball>() : nullptr;
    if (!b || !OnBoard(*o)) continue;
    BallList loose;
    b->checkNearestBall(loose);
    if (!loose.empty()) destroy(loose);
  }
  destringAloneBall = false;
  // Started without co_await, so the sweep does not sit out the 0.2 second wait at that routine's
  // end.
  StartRoutine(getBallsForMesh());
  dropingDown = false;
  if (LevelData::mode == ModeGame::Rounded) {
    CheckBallsBorderCross();
  } else if (creatorBall* builder = creatorBall::Instance.get()) {
    builder->MoveLevelDown();
  }
  co_await NextFrame{};
  GetColorsInGame();
  newBall = {};
  SetColorsForNewBall();
}

Routine mainscript::getBallsForMesh() {
  const BubblesOnCells found = FindBubblesOnCells(engine(), 0.1f);
  for (std::size_t i = 0; i < found.cells.size(); ++i)
    for (Collider2D* c : found.on[i]) {
      GameObject& bubble = c->gameObject();
      Grid& cell = *found.cells[i];
      cell.SetBusy(bubble.self());
      if (bouncer* bo = bubble.GetComponent<bouncer>()) bo->offset = cell.offset;
    }
  co_await WaitForSeconds{0.2};
}

void mainscript::DestroyBugs() {
  // Two different bugs: the first one leaves its place at once, so it is not picked again.
  for (int i = 0; i < 2; ++i) {
    const std::vector<Bug*> seated = SeatedBugs(engine());
    if (seated.empty()) return;
    // Range leaves out its upper bound, so the index stays inside seated, which the check above
    // has shown not to be empty.
    seated[std::size_t(engine().random().Range(0, int(seated.size())))]->MoveOut();
  }
}

}  // namespace hp
