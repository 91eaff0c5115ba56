// The sound holder: every effect on one source whose volume is the player's setting.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_fixture.h"
#include "platform/settings_store.h"
#include "ui/sound_base.h"

namespace hp {
namespace {

// The values have to be on disk before the game opens its own store in dir, so the inner block
// saves them and closes this store first.
std::unique_ptr<HeadlessGame> StartWithSettings(const std::filesystem::path& dir, int sound, int music) {
  {
    auto store = SettingsStore::Open(dir / "settings.db", {});
    // With "Lauched" at 1 the start does not count as a first launch, which would store 1 for both
    // Sound and Music and hide a setting of 0.
    store->SetInt("Lauched", 1);
    store->SetInt("Sound", sound);
    store->SetInt("Music", music);
    store->Save();
  }
  HeadlessOptions o = testing::FixtureOptions(1);
  o.dataDir = dir;
  return testing::StartGame(std::move(o));
}

TEST(SoundHolder, EffectsFollowTheSoundSettingAndOverlap) {
  const auto dir = std::filesystem::temp_directory_path() / ("hexpop-sound-" + std::to_string(::getpid()));
  for (int sound : {0, 1}) {
    std::filesystem::remove_all(dir);
    auto game = StartWithSettings(dir, sound, 1);
    game->RunFrames(1);
    SoundBase* holder = SoundBase::Instance.get();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->combo.size(), 6u);
    EXPECT_GE(holder->swish.size(), 2u);
    auto& audio = static_cast<NullAudio&>(game->engine().audio());
    // Drops anything recorded during the first frame, so that entries 0 and 1 below are the two
    // calls that follow.
    audio.Clear();
    holder->PlayOneShot(holder->click);
    holder->PlayOneShot(holder->coins);  // same frame: both sound
    ASSERT_EQ(audio.played().size(), 2u);
    EXPECT_EQ(audio.played()[0].clip, "click");
    EXPECT_EQ(audio.played()[1].clip, "coins");
    // With Sound at 0 the effect is still recorded, at volume 0, which is why the count of two
    // holds in both passes.
    EXPECT_FLOAT_EQ(audio.played()[0].volume, float(sound));
    EXPECT_EQ(audio.music(), "music") << "the music is a separate source";
    EXPECT_FLOAT_EQ(audio.musicVolume(), 1.0f);
  }
  std::filesystem::remove_all(dir);
}

TEST(SoundHolder, EveryClipOfTheHolderIsShipped) {
  const auto dir = std::filesystem::temp_directory_path() / ("hexpop-clips-" + std::to_string(::getpid()));
  auto game = StartWithSettings(dir, 1, 1);
  game->RunFrames(1);
  const SoundBase& h = *SoundBase::Instance;
  std::vector<AudioClip> clips{h.click, h.bug, h.bugDissapier, h.pops, h.boiling, h.hit, h.kreakWheel, h.spark,
                               h.winSound, h.gameOver, h.scoringStar, h.scoring, h.alert, h.aplauds, h.OutOfMoves,
                               h.Boom, h.black_hole, h.coins};
  clips.insert(clips.end(), h.combo.begin(), h.combo.end());
  clips.insert(clips.end(), h.swish.begin(), h.swish.end());
  const auto sounds = game->engine().assetsDir() / "sounds";
  // A clip is a file name without its extension, and either format will do.
  for (const AudioClip& c : clips)
    EXPECT_TRUE(std::filesystem::exists(sounds / (c + ".wav")) || std::filesystem::exists(sounds / (c + ".ogg")))
        << c;
  // The game goes before its data directory, since its settings store lives there.
  game.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hp
