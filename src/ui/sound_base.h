#pragma once
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

// The scene's sound effects, all played once over whatever is sounding on one source.
class SoundBase : public Component {
 public:
  // Awake early, so the scene's other components find the holder.
  int ExecutionOrder() const override { return -200; }
  static Ref<SoundBase> Instance;

  AudioClip click;
  std::vector<AudioClip> combo;  // six entries
  std::vector<AudioClip> swish;  // at least two
  AudioClip bug, bugDissapier, pops, boiling, hit, kreakWheel, spark, winSound, gameOver,
      scoringStar, scoring, alert, aplauds, OutOfMoves, Boom, black_hole, coins;

  void Awake() override;
  // Plays a clip once on the holder's source; an empty clip plays nothing.
  void PlayOneShot(const AudioClip& clip);
  AudioSource* source() const;
};

// The holder of the current scene fitted with the game's own clips.
void AssignDefaultClips(SoundBase& holder);

}  // namespace hp
