/*
 * Publishes the scene's sound holder through a static Instance on Awake, then plays clips on the
 * AudioSource of the holder's own object. AssignDefaultClips fills in the clip fields separately.
 */
#include "ui/sound_base.h"

#include "platform/game_object.h"

namespace hp {

Ref<SoundBase> SoundBase::Instance;

void SoundBase::Awake() { Instance = SelfRef<SoundBase>(); }

AudioSource* SoundBase::source() const { return gameObject().GetComponent<AudioSource>(); }

// The source is looked up on each call; with no AudioSource on the object nothing plays.
void SoundBase::PlayOneShot(const AudioClip& clip) {
  if (AudioSource* s = source()) s->PlayOneShot(clip);
}

void AssignDefaultClips(SoundBase& h) {
  h.click = "click";
  h.combo = {"combo1", "combo2", "combo3", "combo4", "combo5", "combo6"};
  h.swish = {"swish1", "swish2"};
  h.bug = "bug";
  h.bugDissapier = "bugDissapier";
  h.pops = "pops";
  h.boiling = "boiling";
  h.hit = "hit";
  h.kreakWheel = "kreakWheel";
  h.spark = "spark";
  h.winSound = "winSound";
  h.gameOver = "gameOver";
  h.scoringStar = "scoringStar";
  h.scoring = "scoring";
  h.alert = "alert";
  h.aplauds = "aplauds";
  h.OutOfMoves = "OutOfMoves";
  h.Boom = "Boom";
  h.black_hole = "black_hole";
  h.coins = "coins";
}

}  // namespace hp
