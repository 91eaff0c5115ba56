#include "platform/sdl_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/sdl_library.h"

namespace hp {
namespace {

int MixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
// The mixer adds channels without limiting: effects that land together (two bugs at once)
// over the music would clip at full gain. Music also sits under the effects.
constexpr float kEffectsHeadroom = 0.6f;
constexpr float kMusicHeadroom = 0.45f;

}  // namespace

std::unique_ptr<AudioBackend> SdlAudio::Open(const std::filesystem::path& assetsDir, Log& log) {
  std::unique_ptr<SdlAudio> audio(new SdlAudio(assetsDir, log));
  if (!audio->mixerOpen_) return std::make_unique<NullAudio>();
  return audio;
}

SdlAudio::SdlAudio(const std::filesystem::path& assetsDir, Log& log)
    : library_(std::make_unique<SdlLibrary>(SDL_INIT_AUDIO)), dir_(assetsDir / "sounds"), log_(log) {
  if (!library_->ok()) {
    log_.Info("no audio device, playing silently: " + library_->error());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log_.Info(std::string("no audio device, playing silently: ") + Mix_GetError());
    Mix_Quit();
    return;
  }
  mixerOpen_ = true;
  Mix_AllocateChannels(kChannels);
}

SdlAudio::~SdlAudio() {
  if (mixerOpen_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  chunks_.clear();
  music_.clear();
  if (mixerOpen_) {
    Mix_CloseAudio();
    Mix_Quit();
  }
}

std::filesystem::path SdlAudio::Find(const AudioClip& clip) {
  for (const char* ext : {".wav", ".ogg"}) {
    std::error_code ec;
    const auto path = dir_ / (clip + ext);
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

void SdlAudio::PlayOneShot(const AudioClip& clip, float volume) {
  if (clip.empty()) return;
  auto it = chunks_.find(clip);
  if (it == chunks_.end()) {
    const auto path = Find(clip);
    Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.string().c_str());
    if (!chunk)
      log_.Warning("sound clip not played: " + clip +
                   (path.empty() ? std::string(" (no file)") : std::string(": ") + Mix_GetError()));
    it = chunks_.emplace(clip, chunk).first;
  }
  if (!it->second) return;
  // Set the volume before starting, so no samples play at the channel's old volume.
  int channel = Mix_GroupAvailable(-1);
  if (channel < 0) channel = Mix_GroupOldest(-1);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  Mix_Volume(channel, MixVolume(volume * kEffectsHeadroom));
  Mix_PlayChannel(channel, it->second.get(), 0);
}

void SdlAudio::PlayMusic(const AudioClip& clip, float volume) {
  if (clip.empty()) return;
  auto it = music_.find(clip);
  if (it == music_.end()) {
    const auto path = Find(clip);
    Mix_Music* m = path.empty() ? nullptr : Mix_LoadMUS(path.string().c_str());
    if (!m)
      log_.Warning("music not played: " + clip +
                   (path.empty() ? std::string(" (no file)") : std::string(": ") + Mix_GetError()));
    it = music_.emplace(clip, m).first;
  }
  if (!it->second) return;
  Mix_VolumeMusic(MixVolume(volume * kMusicHeadroom));
  // A short fade-in: the loop does not start from silence, and would click otherwise.
  Mix_FadeInMusic(it->second.get(), -1, 250);
}

void SdlAudio::SetMusicVolume(float volume) { Mix_VolumeMusic(MixVolume(volume * kMusicHeadroom)); }

void SdlAudio::StopMusic() { Mix_HaltMusic(); }

}  // namespace hp
