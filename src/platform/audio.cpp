/*
 * Turns a source's settings into calls on the engine's audio backend: a looping source plays its
 * clip as music, any other fires it as a one-shot with the volume clamped to 0..1.
 */
#include "platform/audio.h"

#include <algorithm>

#include "platform/engine.h"

namespace hp {

int NullAudio::CountOf(const AudioClip& clip) const {
  return int(std::count_if(played_.begin(), played_.end(), [&](const Played& p) { return p.clip == clip; }));
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
  if (c.empty()) return;
  engine().audio().PlayOneShot(c, std::clamp(volume * volumeScale, 0.0f, 1.0f));
}

void AudioSource::Play() {
  if (clip.empty()) return;
  if (loop) {
    engine().audio().PlayMusic(clip, volume);
    playing_ = true;
  } else {
    PlayOneShot(clip);
  }
}

void AudioSource::Stop() {
  // A source that has not started music leaves the backend alone, so disabling it cannot cut off
  // music begun elsewhere.
  if (loop && playing_) engine().audio().StopMusic();
  playing_ = false;
}

void AudioSource::SetVolume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
  if (loop && playing_) engine().audio().SetMusicVolume(volume);
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace hp
