#include "platform/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/sdl_audio.h"

namespace hp {
namespace {

TEST(AudioNull, OverlappingOneShotsAreRecordedWithSourceVolume) {
  Engine engine;
  auto& source = engine.CreateObject("SoundBase")->AddComponent<AudioSource>();
  source.volume = 0.8f;
  source.PlayOneShot("pops", 0.5f);
  source.PlayOneShot("combo1");
  source.PlayOneShot("");  // no clip: nothing
  const auto& played = static_cast<NullAudio&>(engine.audio()).played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "pops");
  EXPECT_FLOAT_EQ(played[0].volume, 0.4f);
  EXPECT_EQ(played[1].clip, "combo1");
  EXPECT_FLOAT_EQ(played[1].volume, 0.8f);
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
      had_ = true;
    }
    setenv(name, value, 1);
  }
  ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(AudioSdl, NoDeviceGivesTheSilentBackendAndOneLine) {
  ScopedEnv env("SDL_AUDIODRIVER", "no_such_driver");
  Log log;
  log.SetCapture(true);
  auto audio = SdlAudio::Open(HEXPOP_SOURCE_ASSETS, log);
  ASSERT_TRUE(audio);
  EXPECT_NE(dynamic_cast<NullAudio*>(audio.get()), nullptr);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(AudioSdl, PlaysTheGameClipsOnTheDummyDevice) {
  ScopedEnv env("SDL_AUDIODRIVER", "dummy");
  Log log;
  log.SetCapture(true);
  for (int round = 0; round < 2; ++round) {  // the device can be opened again
    auto backend = SdlAudio::Open(HEXPOP_SOURCE_ASSETS, log);
    auto* audio = dynamic_cast<SdlAudio*>(backend.get());
    ASSERT_NE(audio, nullptr) << (log.Lines().empty() ? "" : log.Lines().back().text);
    // More one-shots than channels at once: the oldest make way.
    for (int i = 0; i < SdlAudio::kChannels + 4; ++i) audio->PlayOneShot(i % 2 ? "pops" : "combo1", 0.7f);
    EXPECT_TRUE(audio->IsLoaded("pops"));
    audio->PlayOneShot("no_such_clip", 1);
    audio->PlayOneShot("no_such_clip", 1);
    audio->PlayMusic("music", 0.5f);
    audio->SetMusicVolume(0.2f);
    audio->StopMusic();
  }
  EXPECT_EQ(log.Count("no_such_clip"), 2) << "once for each backend";
  EXPECT_EQ(log.Lines().size(), 2u);
}

// The loudest sample the mixer put out over some of its passes. Counted in passes, not in
// time: a busy machine may hold the mixer's thread back for a while.
class OutputMeter {
 public:
  OutputMeter() { Mix_SetPostMix(&OutputMeter::Measure, this); }
  ~OutputMeter() { Mix_SetPostMix(nullptr, nullptr); }
  // Lets `settle` passes go by for what was asked to be heard, then listens over `listen` more.
  int Peak(int settle, int listen = 5) {
    WaitPasses(settle);
    peak_ = 0;
    WaitPasses(listen);
    return peak_;
  }

 private:
  void WaitPasses(int n) {
    const int until = passes_ + n;
    for (int waited = 0; passes_ < until && waited < 10000; waited += 5) SDL_Delay(5);
  }
  static void Measure(void* self, Uint8* stream, int bytes) {
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    int loudest = 0;
    for (int i = 0; i < bytes / 2; ++i) loudest = std::max(loudest, std::abs(int(samples[i])));
    // Only this pass's samples: a reset while it ran must not bring back an older peak.
    std::atomic<int>& peak = static_cast<OutputMeter*>(self)->peak_;
    int seen = peak;
    while (seen < loudest && !peak.compare_exchange_weak(seen, loudest)) {
    }
    ++static_cast<OutputMeter*>(self)->passes_;
  }
  std::atomic<int> peak_{0};
  std::atomic<int> passes_{0};
};

TEST(AudioSdl, MusicPlaysAtTheLevelAskedForWhateverElsePlays) {
  ScopedEnv env("SDL_AUDIODRIVER", "dummy");
  Log log;
  auto backend = SdlAudio::Open(HEXPOP_SOURCE_ASSETS, log);
  auto* audio = dynamic_cast<SdlAudio*>(backend.get());
  ASSERT_NE(audio, nullptr);
  OutputMeter meter;
  audio->PlayMusic("music", 1);
  audio->BeginFrame();
  audio->BeginFrame();
  EXPECT_TRUE(audio->IsMusicLoaded("music"));
  const int full = meter.Peak(8);
  EXPECT_GT(full, 1000) << "the music is heard once faded in";

  // Silent one-shots, more than there are channels for them: the music keeps its own.
  for (int i = 0; i < SdlAudio::kChannels + 8; ++i) audio->PlayOneShot("pops", 0);
  EXPECT_GT(meter.Peak(3), 1000);

  audio->SetMusicVolume(0);
  EXPECT_EQ(meter.Peak(3), 0);
  audio->SetMusicVolume(1);
  EXPECT_GT(meter.Peak(3), 1000);

  // Turned off while it still fades in (the setting is read just after the music starts).
  audio->PlayMusic("music", 1);
  audio->SetMusicVolume(0);
  EXPECT_EQ(meter.Peak(8), 0) << "the end of the fade-in brings back no level";

  audio->PlayMusic("music", 1);
  audio->StopMusic();
  audio->SetMusicVolume(1);
  EXPECT_EQ(meter.Peak(3), 0) << "stopped music stays stopped";
}

// Music not decoded yet starts at the beginning of the frame after the next, at the level set
// last; a stop while it waits keeps it from starting. Decoded once, it starts at once.
TEST(AudioSdl, MusicNotDecodedYetWaitsForOneFrame) {
  ScopedEnv env("SDL_AUDIODRIVER", "dummy");
  enum class While { Nothing, TurnedOff, TurnedOffAndOn, Stopped };
  const struct {
    const char* what;
    While wait;
    bool heard;
  } cases[] = {
      {"left alone", While::Nothing, true},
      {"turned off (the stored setting is read after the scene is built)", While::TurnedOff, false},
      {"turned off and on again", While::TurnedOffAndOn, true},
      {"stopped (its scene closed at once)", While::Stopped, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Log log;
    auto backend = SdlAudio::Open(HEXPOP_SOURCE_ASSETS, log);
    auto* audio = dynamic_cast<SdlAudio*>(backend.get());
    ASSERT_NE(audio, nullptr);
    OutputMeter meter;
    audio->PlayMusic("music", 1);
    if (c.wait == While::TurnedOff || c.wait == While::TurnedOffAndOn) audio->SetMusicVolume(0);
    if (c.wait == While::TurnedOffAndOn) audio->SetMusicVolume(1);
    if (c.wait == While::Stopped) audio->StopMusic();
    audio->BeginFrame();  // the frame drawn while it waits
    EXPECT_FALSE(audio->IsMusicLoaded("music")) << "not even decoded before the next frame";
    audio->BeginFrame();
    EXPECT_FALSE(audio->MusicWaiting());
    EXPECT_EQ(meter.Peak(6, 3) > 1000, c.heard);
    if (c.wait != While::Nothing) continue;
    audio->StopMusic();
    audio->PlayMusic("music", 1);
    EXPECT_FALSE(audio->MusicWaiting()) << "decoded music waits for nothing";
    EXPECT_GT(meter.Peak(6, 3), 1000);
  }
}

}  // namespace
}  // namespace hp
