#pragma once
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

// Counts the play scenes started in this run of the application. Its object outlives the
// scene that made it; the play scene's controller raises the count.
class LevelCounter : public Component {
 public:
  static Ref<LevelCounter> THIS;
  static int levelsCounted;
  // A map loaded again brings another counter: the one already kept stays, and the new one
  // goes, so one object is kept however often the map comes back.
  void Start() override;
};

}  // namespace hp
