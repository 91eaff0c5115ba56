// The progress store's economy and its writes: each operation on stored counts, what reaches
// the file and when, and nothing below 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "level/level_keys.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "progress/init_script.h"
#include "progress/lifes_add_counter.h"
#include "ui/sound_base.h"

namespace hp {
namespace {

namespace fs = std::filesystem;
using Stored = std::map<std::string, int>;

// A scene holding only the store and the sound holder, on a settings file of its own.
class StoreScene : public ::testing::Test {
 protected:
  // The process id and the test's name make the directory this test's own, so runs side by side do
  // not share a settings file. Removing it first drops what a killed run may have left under the
  // same name.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("hexpop-economy-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
  }
  void TearDown() override {
    // The engine goes before its directory, since it owns the settings store opened on the file in
    // there.
    engine_.reset();
    fs::remove_all(dir_);
  }
  fs::path File() const { return dir_ / "settings.db"; }

  // What the file holds before the game starts.
  void Prepare(const Stored& values) {
    // Opening a file that already exists keeps its other keys, so a second Prepare in one test
    // adds to what the earlier run stored.
    auto store = SettingsStore::Open(File(), {});
    for (const auto& [key, value] : values) store->SetInt(key, value);
    store->Save();
  }
  // Starts the engine in `scene`; withCounter adds a life counter to it.
  InitScript& Open(const std::string& scene = "map", bool withCounter = false) {
    // Tests that open twice reset engine_ first. The assignment below builds the new engine before
    // it destroys an old one, so whatever the old one wrote while ending would come after this
    // store was opened.
    EngineOptions o;
    o.settings = SettingsStore::Open(File(), {});
    o.settings->SetSavedHook([this] { ++saves_; });
    auto clock = std::make_unique<FakeWallClock>();
    // Taken before the move, as the engine owns the clock from then on; clock_ is good only while
    // that engine lives.
    clock_ = clock.get();
    o.wallClock = std::move(clock);
    engine_ = std::make_unique<Engine>(std::move(o));
    const auto build = [withCounter](Engine& e) {
      Ref<GameObject> sounds = e.CreateObject("SoundBase");
      sounds->AddComponent<AudioSource>();
      AssignDefaultClips(sounds->AddComponent<SoundBase>());
      e.CreateObject("InitScript")->AddComponent<InitScript>();
      if (withCounter) e.CreateObject("Lives")->AddComponent<LIFESAddCounter>();
    };
    engine_->RegisterScene(scene, build);
    // An empty scene: loading it is how a test ends the scene under test.
    engine_->RegisterScene("other", [](Engine&) {});
    engine_->LoadSceneNow(scene);
    // Loading may itself save, as a first launch stores its defaults, so the count starts here and
    // holds only what the test causes.
    saves_ = 0;
    return *InitScript::Instance;
  }
  int Coins() const { return static_cast<NullAudio&>(engine_->audio()).CountOf("coins"); }
  // The file as a new run would read it.
  std::unique_ptr<SettingsStore> Reopen() const { return SettingsStore::Open(File(), {}); }

  fs::path dir_;
  std::unique_ptr<Engine> engine_;
  FakeWallClock* clock_ = nullptr;
  int saves_ = 0;
};

TEST_F(StoreScene, AFreshInstallationStartsWithItsDefaults) {
  InitScript& store = Open();
  EXPECT_EQ(InitScript::Gems, 40);
  EXPECT_EQ(InitScript::Lifes, 5);
  // A sum of 0 does not show that each count is 0; the key by key check of the file below does.
  EXPECT_EQ(store.FiveBallsBoost + store.ColorBallBoost + store.FireBallBoost, 0);
  engine_.reset();
  auto file = Reopen();
  // GetInt gives 0 for a key that is not there, so OpenLevel passes this loop without being
  // stored. That is why HasKey is asked separately.
  const Stored expected = {{"Lauched", 1}, {"Gems", 40}, {"Lifes", 5}, {"Music", 1}, {"Sound", 1},
                           {"OpenLevel", 0}, {"FiveBallsBoost", 0}, {"ColorBallBoost", 0}, {"FireBallBoost", 0}};
  for (const auto& [key, value] : expected) EXPECT_EQ(file->GetInt(key), value) << key;
  EXPECT_FALSE(file->HasKey(key::kOpenLevel)) << "only choosing a level stores one";
  EXPECT_EQ(InitScript::Instance.get(), nullptr);

  // A second start is no first launch: what the player has stays.
  Prepare({{"Gems", 3}, {"Lifes", 1}});
  // The file still holds Lauched = 1 from the first run, so the store reads 3 gems and 1 life
  // rather than setting 40 and 5 again.
  Open();
  EXPECT_EQ(InitScript::Gems, 3);
  EXPECT_EQ(InitScript::Lifes, 1);
}

TEST_F(StoreScene, EachOperationKeepsItsCountsWithinBoundsAndSavesWhatItChanges) {
  // The first three counts are stored before the start, and the After fields are expected both in
  // memory and in the file. saves and coins count the saves and the coin sounds that the one call
  // causes.
  struct Case {
    const char* name;
    int lifes, gems, colorBalls;
    std::function<int(InitScript&)> call;
    int result, lifesAfter, gemsAfter, colorBallsAfter, saves, coins;
  };
  // The comma gives a void operation the result 0, so one function type fits all the cases.
  // SpendGems and BuyBoost return whether they went through, as 1 or 0.
  const auto addLife = [](int n) { return [n](InitScript& s) { return s.AddLife(n), 0; }; };
  const auto spendLife = [](int n) { return [n](InitScript& s) { return s.SpendLife(n), 0; }; };
  const auto spendGems = [](int n) { return [n](InitScript& s) { return int(s.SpendGems(n)); }; };
  const auto addGems = [](int n) { return [n](InitScript& s) { return s.AddGems(n), 0; }; };
  const auto buyColor = [](int count, int price) {
    return [count, price](InitScript& s) { return int(s.BuyBoost(BoostType::ColorBallBoost, count, price)); };
  };
  const auto getLife = [](InitScript& s) { return s.GetLife(); };
  // The two limits act differently. AddGems fills up to its limit: kMaxGems - 5 plus 10 ends at
  // kMaxGems. BuyBoost refuses the whole purchase: kMaxBoosts - 1 plus 2 would be one too many, so
  // nothing is added. The price there is 0, so a lack of gems cannot be the reason.
  const int kMaxGems = InitScript::kMaxGems, kMaxBoosts = InitScript::kMaxBoostCount;
  // A refused call saves nothing and plays nothing, while AddLife at the cap still saves once
  // though 5 stays 5. Lives are held between 0 and 5: 3 - 9 gives 0, and 4 + 2 gives 5. Only a
  // payment that goes through plays the coin sound.
  const Case cases[] = {
      // name                            lifes gems balls  call         result lifes gems balls saves coins
      {"AddLife at the cap rewrites",       5, 30, 0, addLife(1),          0, 5, 30, 0, 1, 0},
      {"AddLife stops at the cap",          4, 30, 0, addLife(2),          0, 5, 30, 0, 1, 0},
      {"AddLife never below 0",             3, 30, 0, addLife(-9),         0, 0, 30, 0, 1, 0},
      {"GetLife lowers a stored 7",         7, 30, 0, getLife,             5, 5, 30, 0, 1, 0},
      {"GetLife at 3 writes nothing",       3, 30, 0, getLife,             3, 3, 30, 0, 0, 0},
      {"SpendLife with none left",          0, 30, 0, spendLife(1),        0, 0, 30, 0, 0, 0},
      {"SpendLife stops at 0",              1, 30, 0, spendLife(3),        0, 0, 30, 0, 1, 0},
      {"SpendLife takes one",               3, 30, 0, spendLife(1),        0, 2, 30, 0, 1, 0},
      {"RestoreLifes",                      2, 30, 0, [](InitScript& s) { return s.RestoreLifes(), 0; },
                                                                           0, 5, 30, 0, 1, 0},
      {"SpendGems short is refused",        5, 30, 0, spendGems(50),       0, 5, 30, 0, 0, 0},
      {"SpendGems of all there is",         5, 30, 0, spendGems(30),       1, 5, 0, 0, 1, 1},
      {"SpendGems of a negative price",     5, 30, 0, spendGems(-5),       0, 5, 30, 0, 0, 0},
      {"AddGems never below 0",             5, 30, 0, addGems(-50),        0, 5, 0, 0, 1, 0},
      {"AddGems stops at the most",         5, kMaxGems - 5, 0, addGems(10),
                                                                           0, 5, kMaxGems, 0, 1, 0},
      {"BuyBoost adds to what is owned",    5, 30, 4, buyColor(1, 20),     1, 5, 10, 5, 1, 1},
      {"BuyBoost short of gems",            5, 30, 4, buyColor(1, 50),     0, 5, 30, 4, 0, 0},
      {"BuyBoost past the most",            5, 30, kMaxBoosts - 1, buyColor(2, 0),
                                                                           0, 5, 30, kMaxBoosts - 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old engine ends before the directory is removed, so nothing it writes on the way out can
    // land in the next case's file.
    engine_.reset();
    fs::remove_all(dir_);
    // Lauched = 1 marks the game as started before, so the case's counts are used and not the
    // first launch's defaults.
    Prepare({{"Lauched", 1}, {"Lifes", c.lifes}, {"Gems", c.gems}, {"ColorBallBoost", c.colorBalls}});
    InitScript& store = Open();
    EXPECT_EQ(c.call(store), c.result);
    EXPECT_EQ(InitScript::Lifes, c.lifesAfter);
    EXPECT_EQ(InitScript::Gems, c.gemsAfter);
    EXPECT_EQ(store.ColorBallBoost, c.colorBallsAfter);
    // Checked before Reopen, though its store has no hook and could not add to the count anyway.
    EXPECT_EQ(saves_, c.saves) << "each change is one save";
    EXPECT_EQ(Coins(), c.coins);
    auto file = Reopen();  // what a kill right now would leave
    EXPECT_EQ(file->GetInt("Lifes"), c.lifesAfter);
    EXPECT_EQ(file->GetInt("Gems"), c.gemsAfter);
    EXPECT_EQ(file->GetInt("ColorBallBoost"), c.colorBallsAfter);
  }
}

TEST_F(StoreScene, APurchaseIsCreditedOnce) {
  Prepare({{"Lauched", 1}, {"Gems", 30}});
  InitScript& store = Open();
  // The first report adds 100 to the stored 30 and leaves this at 0, so the second finds nothing
  // to credit and the gems stay at 130, not 230.
  InitScript::waitedPurchaseGems = 100;
  store.PurchaseSucceded();
  store.PurchaseSucceded();  // a second report of the same purchase
  EXPECT_EQ(InitScript::Gems, 130);
  EXPECT_EQ(InitScript::waitedPurchaseGems, 0);
  EXPECT_EQ(Reopen()->GetInt("Gems"), 130);
}

// A pause writes the countdown only while it runs; the end of a scene always does, and the
// exit time where the scene's time is not left to the map's counter.
TEST_F(StoreScene, PauseAndTheSceneEndWriteTheTimerLivesGemsAndExitTime) {
  // The clock stands at kStart when the pause comes and is moved on by 60 s before the scene ends,
  // so the two strings tell which event wrote the exit time last.
  const std::string paused = FormatWallTime(FakeWallClock::kStart, 0);
  const std::string ended = FormatWallTime(FakeWallClock::kStart + 60, 0);
  struct Case {
    const char* name;
    std::string scene;
    bool counter;
    float timer;
    float pausedTimer;  // stored after the pause
    bool exitTimeAtEnd;
  } cases[] = {
      {"map, countdown running", "map", false, 412.5f, 412.5f, true},
      {"map, countdown at 0", "map", false, 0, 77, true},
      {"play scene", "game", false, 412.5f, 412.5f, false},
      {"play scene with its own counter", "game", true, 0, 77, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.reset();
    fs::remove_all(dir_);
    Prepare({{"Lauched", 1}, {"Lifes", 5}, {"Gems", 30}});
    {
      // Prepare takes only ints, so the float and the string go in through a store of their own,
      // closed before the engine opens the file. No case has a timer of 77, so finding 77 after
      // the pause means that the pause left the key alone.
      auto file = SettingsStore::Open(File(), {});
      file->SetFloat("RestLifeTimer", 77);
      file->SetString("DateOfExit", "2027-01-01T00:00:00+00:00");
      file->Save();
    }
    Open(c.scene, c.counter);
    // Set after Open, as loading the scene would replace them with the stored values. No frame is
    // run in this test, so the timer keeps exactly this value.
    InitScript::RestLifeTimer = c.timer;
    InitScript::Gems = 12;  // as a caller that wrote only memory would leave them
    InitScript::Lifes = 4;
    engine_->SendApplicationPause(true);
    {
      auto file = Reopen();
      EXPECT_FLOAT_EQ(file->GetFloat("RestLifeTimer"), c.pausedTimer);
      EXPECT_EQ(file->GetString("DateOfExit"), paused) << "a pause always writes it";
      EXPECT_EQ(file->GetInt("Gems"), 12);
      EXPECT_EQ(file->GetInt("Lifes"), 4);
    }
    engine_->SendApplicationPause(false);
    clock_->Advance(60);
    // These differ from the 12 and 4 that the pause stored, so the checks below pass only if the
    // scene's end writes again.
    InitScript::Gems = 13;
    InitScript::Lifes = 3;
    engine_->LoadSceneNow("other");
    auto file = Reopen();
    EXPECT_FLOAT_EQ(file->GetFloat("RestLifeTimer"), c.timer) << "the end writes it, 0 included";
    // Where the end leaves the exit time alone, the key still holds the time of the pause.
    EXPECT_EQ(file->GetString("DateOfExit"), c.exitTimeAtEnd ? ended : paused);
    EXPECT_EQ(file->GetInt("Gems"), 13);
    EXPECT_EQ(file->GetInt("Lifes"), 3);
  }
}

TEST(StoredKeys, StarsAndScoreKeysOfALevel) {
  // The stars key pads the level to at least three digits and lets longer numbers through whole;
  // the score key does not pad.
  const struct {
    int level;
    const char* stars;
    const char* score;
  } cases[] = {{5, "Level.005.StarsCount", "Score5"},
               {12, "Level.012.StarsCount", "Score12"},
               {1234, "Level.1234.StarsCount", "Score1234"}};
  for (const auto& c : cases) {
    EXPECT_EQ(StarsKey(c.level), c.stars);
    EXPECT_EQ(ScoreKey(c.level), c.score);
  }
}

}  // namespace
}  // namespace hp
