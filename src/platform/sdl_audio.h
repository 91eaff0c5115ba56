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

// Sound through SDL_mixer: 32 channels so one-shots overlap, and one looping music track.
// Clips are assets/sounds/<clip>.wav or .ogg, loaded on first use.
class SdlAudio final : public AudioBackend {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 32;

  // A silent recording backend (with one log line) when no audio device opens.
  static std::unique_ptr<AudioBackend> Open(const std::filesystem::path& assetsDir, Log& log);
  ~SdlAudio() override;

  void PlayOneShot(const AudioClip& clip, float volume) override;
  void PlayMusic(const AudioClip& clip, float volume) override;
  void SetMusicVolume(float volume) override;
  void StopMusic() override;

  bool IsLoaded(const AudioClip& clip) const { return chunks_.count(clip) && chunks_.at(clip); }

 private:
  SdlAudio(const std::filesystem::path& assetsDir, Log& log);
  struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
  };
  struct MusicDeleter {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
  };
  // The clip's file, or empty (warned about once) when there is none.
  std::filesystem::path Find(const AudioClip& clip);

  std::unique_ptr<SdlLibrary> library_;
  std::filesystem::path dir_;
  Log& log_;
  bool mixerOpen_ = false;
  std::map<AudioClip, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;  // null: not loadable
  std::map<AudioClip, std::unique_ptr<Mix_Music, MusicDeleter>> music_;
};

}  // namespace hp
