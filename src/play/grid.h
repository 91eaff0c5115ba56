#pragma once
#include <vector>

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/ref.h"

namespace hp {

class Engine;
class GameObject;

// A place that holds one bubble: a board cell, or one of the supply boxes
// "boxCatapult", "boxSecond" and "boxFirst", which also run the supply chain each frame.
class Grid final : public Component {
 public:
  // While set, the boxes neither take nor release bubbles (a swap is under way).
  static bool waitForAnim;

  Ref<GameObject> busy;      // the occupant; assigned directly by the box logic
  float offset = 0;          // the row's horizontal shift
  Ref<GameObject> boxSecond; // on the catapult box: the box it pulls from

  GameObject* Busy() const { return busy.get(); }
  // Puts a bubble on the place, keeping its drawing order in step with the place's height.
  void SetBusy(Ref<GameObject> occupant);

  void BounceFrom(GameObject& box);
  void destroy();

  void Start() override;
  void Update() override;
  void OnCollisionStay2D(const Collision2D& collision) override;

  // ⌊100 / (y + 10)⌋, lower places drawing above higher ones.
  static int SortingOrderFor(float y);

 private:
  // What the place is, from its object's name; board cells have no per-frame work.
  enum class Kind { kCell, kCatapult, kSecond, kFirst };
  Kind kind_ = Kind::kCell;
};

// Every cell ("Mesh" tag) with the board bubbles' colliders within `radius` of its centre:
// on[i] holds those of cells[i]. One batched query, for sweeps over the whole board.
struct BubblesOnCells {
  std::vector<Grid*> cells;
  OverlapBatch on;
};
BubblesOnCells FindBubblesOnCells(Engine& engine, float radius);

}  // namespace hp
