#pragma once
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class GameObject;
class UiLabel;

// A level button of a level-select panel. It opens as the map does: level 1 always, level
// n once level n − 1 has a stored star; an open one hides its lock and shows its number.
// Its children "Star1" to "Star3" show the level's best stars.
class Level : public Component {
 public:
  int number = 1;
  Ref<UiLabel> label;
  Ref<GameObject> lockimage;

  void Start() override;
  // Bound to the button: the level is chosen as a tap on the map chooses it. The lock is not
  // checked here; a locked button's control is the scene's to leave unbound.
  void StartLevel();
};

}  // namespace hp
