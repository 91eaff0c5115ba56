#pragma once
#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/audio.h"

namespace hp {

class Log;
class SdlLibrary;

// Sound through SDL_mixer: 32 channels so one-shots overlap, and one more for the looping
// music. Clips are assets/sounds/<clip>.wav or .ogg, loaded on first use. Music is decoded
// whole and looped from memory: decoding it as it plays kept the mixer's thread busy the
// whole time the game ran (the 20 s loop costs 3.5 MB). Decoding takes longer than a frame,
// so music not decoded yet starts only once a frame has run after it was asked for: the
// first scene's music does not hold back the game's first picture.
class SdlAudio final : public AudioBackend {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 32;  // for one-shots
  // Samples per mixing pass: 46 ms at 44.1 kHz. The mixer's thread wakes once a pass, and
  // with the music decoded ahead waking is most of its work; a sound this late after its
  // picture is still heard with it.
  static constexpr int kBufferSamples = 2048;

  // A silent recording backend (with one log line) when no audio device opens.
  static std::unique_ptr<AudioBackend> Open(const std::filesystem::path& assetsDir, Log& log);
  ~SdlAudio() override;

  void PlayOneShot(const AudioClip& clip, float volume) override;
  void PlayMusic(const AudioClip& clip, float volume) override;
  void SetMusicVolume(float volume) override;
  void StopMusic() override;
  void BeginFrame() override;

  bool IsLoaded(const AudioClip& clip) const { return chunks_.count(clip) && chunks_.at(clip); }
  bool IsMusicLoaded(const AudioClip& clip) const { return music_.count(clip) && music_.at(clip); }
  // Music asked for and not started yet: it waits for its decoding.
  bool MusicWaiting() const { return !waitingMusic_.empty(); }

 private:
  SdlAudio(const std::filesystem::path& assetsDir, Log& log);
  struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
  };
  using Chunk = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
  // The clip's file, or empty when there is none.
  std::filesystem::path Find(const AudioClip& clip);
  // The clip decoded, from `cache` or loaded into it; null (warned about once) when it
  // cannot be.
  Mix_Chunk* Load(std::map<AudioClip, Chunk>& cache, const AudioClip& clip, const char* what);
  void StartMusic(Mix_Chunk* chunk, float volume);

  std::unique_ptr<SdlLibrary> library_;
  std::filesystem::path dir_;
  Log& log_;
  bool mixerOpen_ = false;
  std::map<AudioClip, Chunk> chunks_;  // null: not loadable
  std::map<AudioClip, Chunk> music_;   // the same for music
  Mix_Chunk* playingMusic_ = nullptr;  // in music_
  // Music to decode and start at the beginning of a frame, once waitFrames_ more have begun.
  AudioClip waitingMusic_;
  float waitingVolume_ = 0;
  int waitFrames_ = 0;
};

}  // namespace hp
