#pragma once
#include <string>
#include <vector>

#include "platform/component.h"

namespace hp {

// A clip is named by its file under assets/sounds without the extension ("combo1").
// An empty name is no clip.
using AudioClip = std::string;

// Where sound goes: a device, or nowhere (recording what would have played).
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
  virtual void PlayMusic(const AudioClip& clip, float volume) = 0;
  virtual void SetMusicVolume(float volume) = 0;
  virtual void StopMusic() = 0;
  // Called as each frame begins, for work a backend put off so that a frame is not kept
  // waiting for it.
  virtual void BeginFrame() {}
};

// Keeps what was played, for headless runs and tests.
class NullAudio final : public AudioBackend {
 public:
  struct Played {
    AudioClip clip;
    float volume;
  };
  void PlayOneShot(const AudioClip& clip, float volume) override { played_.push_back({clip, volume}); }
  void PlayMusic(const AudioClip& clip, float volume) override {
    music_ = clip;
    musicVolume_ = volume;
  }
  void SetMusicVolume(float volume) override { musicVolume_ = volume; }
  void StopMusic() override { music_.clear(); }

  const std::vector<Played>& played() const { return played_; }
  int CountOf(const AudioClip& clip) const;
  const AudioClip& music() const { return music_; }
  float musicVolume() const { return musicVolume_; }
  void Clear() { played_.clear(); }

 private:
  std::vector<Played> played_;
  AudioClip music_;
  float musicVolume_ = 0;
};

// A source on an object; one-shot clips overlap. A music source loops its clip.
class AudioSource final : public Component {
 public:
  float volume = 1;
  AudioClip clip;       // what Play() plays
  bool loop = false;    // a looping source is the scene's music
  bool playOnAwake = false;

  void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
  void Play();
  void Stop();
  void SetVolume(float v);
  bool isPlaying() const { return playing_; }

  void Awake() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
};

}  // namespace hp
