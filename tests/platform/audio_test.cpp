#include "platform/audio.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hp
