#include "platform/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/log.h"
#include "platform/sdl_library.h"

namespace hp {
namespace {

int MixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
// The mixer adds channels without limiting: effects that land together (two bugs at once)
// over the music would clip at full gain. Music also sits under the effects.
constexpr float kEffectsHeadroom = 0.6f;
constexpr float kMusicHeadroom = 0.45f;
// One-shots take any free channel of theirs, never the music's.
constexpr int kEffectsGroup = 1;
constexpr int kMusicChannel = SdlAudio::kChannels;
constexpr int kMusicFadeInMs = 250;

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
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kBufferSamples) != 0) {
    log_.Info(std::string("no audio device, playing silently: ") + Mix_GetError());
    Mix_Quit();
    return;
  }
  mixerOpen_ = true;
  Mix_AllocateChannels(kChannels + 1);
  Mix_GroupChannels(0, kChannels - 1, kEffectsGroup);
}

SdlAudio::~SdlAudio() {
  if (mixerOpen_) Mix_HaltChannel(-1);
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

Mix_Chunk* SdlAudio::Load(std::map<AudioClip, Chunk>& cache, const AudioClip& clip, const char* what) {
  auto it = cache.find(clip);
  if (it == cache.end()) {
    const auto path = Find(clip);
    Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.string().c_str());
    if (!chunk)
      log_.Warning(what + clip + (path.empty() ? std::string(" (no file)") : std::string(": ") + Mix_GetError()));
    it = cache.emplace(clip, chunk).first;
  }
  return it->second.get();
}

void SdlAudio::PlayOneShot(const AudioClip& clip, float volume) {
  if (clip.empty()) return;
  Mix_Chunk* chunk = Load(chunks_, clip, "sound clip not played: ");
  if (!chunk) return;
  // Set the volume before starting, so no samples play at the channel's old volume.
  int channel = Mix_GroupAvailable(kEffectsGroup);
  if (channel < 0) channel = Mix_GroupOldest(kEffectsGroup);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  Mix_Volume(channel, MixVolume(volume * kEffectsHeadroom));
  Mix_PlayChannel(channel, chunk, 0);
}

void SdlAudio::PlayMusic(const AudioClip& clip, float volume) {
  if (clip.empty()) return;
  if (!music_.count(clip)) {
    // Started by BeginFrame, which stops what plays until then.
    waitingMusic_ = clip;
    waitingVolume_ = volume;
    waitFrames_ = 1;  // the frame about to run is drawn first
    return;
  }
  waitingMusic_.clear();
  if (Mix_Chunk* chunk = music_.at(clip).get()) StartMusic(chunk, volume);
}

void SdlAudio::BeginFrame() {
  if (waitingMusic_.empty() || waitFrames_-- > 0) return;
  const AudioClip clip = std::exchange(waitingMusic_, {});
  if (Mix_Chunk* chunk = Load(music_, clip, "music not played: ")) StartMusic(chunk, waitingVolume_);
}

void SdlAudio::StartMusic(Mix_Chunk* chunk, float volume) {
  // The level rides on the clip, the fade on the channel: a fade ends by putting back the
  // channel's volume from its start, which would undo a change made while it ran.
  Mix_HaltChannel(kMusicChannel);
  Mix_VolumeChunk(chunk, MixVolume(volume * kMusicHeadroom));
  Mix_Volume(kMusicChannel, MIX_MAX_VOLUME);
  // A short fade-in: the loop does not start from silence, and would click otherwise.
  Mix_FadeInChannel(kMusicChannel, chunk, -1, kMusicFadeInMs);
  playingMusic_ = chunk;
}

void SdlAudio::SetMusicVolume(float volume) {
  waitingVolume_ = volume;
  if (playingMusic_) Mix_VolumeChunk(playingMusic_, MixVolume(volume * kMusicHeadroom));
}

void SdlAudio::StopMusic() {
  waitingMusic_.clear();
  Mix_HaltChannel(kMusicChannel);
  playingMusic_ = nullptr;
}

}  // namespace hp
