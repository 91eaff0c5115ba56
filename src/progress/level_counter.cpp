/*
 * Keeps one counter object alive across scene changes and destroys a later duplicate as soon as it
 * starts.
 */
#include "progress/level_counter.h"

#include "platform/engine.h"

namespace hp {

Ref<LevelCounter> LevelCounter::THIS;
int LevelCounter::levelsCounted = 0;

void LevelCounter::Start() {
  if (LevelCounter* kept = THIS.get(); kept && kept != this) {
    engine().Destroy(&gameObject());
    return;
  }
  THIS = SelfRef<LevelCounter>();
  engine().DontDestroyOnLoad(gameObject());
}

}  // namespace hp
