#include "creatures/creator_butterfly.h"

#include "creatures/butterfly.h"
#include "platform/engine.h"

namespace hp {

void creatorButterFly::Awake() { thePrefab = butterFly_hd; }

void creatorButterFly::createButterFly(int revertButterFly) {
  // Not turned like "Creator": in wheel levels the creator turns with the field, and a
  // butterfly tilted with it would fly crooked.
  Ref<GameObject> made = engine().Instantiate(thePrefab);
  if (GameObject* g = made.get())
    if (butterfly* b = g->GetComponent<butterfly>()) b->revertButterFly = revertButterFly;
}

}  // namespace hp
