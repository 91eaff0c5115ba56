// The progress store: first-launch defaults, counters read within their ranges, and
// progress that another process holds at start-up.
#include "progress/init_script.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

#include "game_fixture.h"
#include "platform/settings_store.h"

namespace hp {
namespace {

namespace fs = std::filesystem;

// Gives each test a data directory of its own, named after the process and the test, so parallel
// runs do not share a settings file. SetUp also wipes it, in case an earlier run ended before its
// TearDown.
class ProgressStore : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("hexpop-progress-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path File() const { return dir_ / "settings.db"; }

  std::unique_ptr<HeadlessGame> Start() {
    HeadlessOptions o = testing::FixtureOptions(1);
    o.dataDir = dir_;
    return testing::StartGame(std::move(o));
  }

  fs::path dir_;
};

TEST_F(ProgressStore, FirstLaunchStoresItsDefaults) {
  {
    auto game = Start();
    ASSERT_TRUE(game);
    EXPECT_EQ(InitScript::Gems, 40);
    EXPECT_EQ(InitScript::Lifes, 5);
    ASSERT_TRUE(InitScript::Instance);
    EXPECT_EQ(InitScript::Instance->FireBallBoost, 0);
  }
  // The game's block has ended, so these values come from the file the game left behind and not
  // from its memory.
  auto store = SettingsStore::Open(File(), {});
  for (const char* key : {"Lauched", "Music", "Sound"}) EXPECT_EQ(store->GetInt(key), 1) << key;
  EXPECT_EQ(store->GetInt("Gems"), 40);
  EXPECT_EQ(store->GetInt("Lifes"), 5);
}

TEST_F(ProgressStore, StoredCountersAreReadWithinTheirRanges) {
  // A stored timer that is not a number has to be read as 0, just like a negative one.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int lifes, gems, boost;
    float timer;
    int expectLifes, expectGems, expectBoost;
    float expectTimer;
    // The count after one more life, still within the range: 5 stays 5, INT_MIN is read as 0 and
    // becomes 1, and 3 becomes 4.
    int lifesAfterWin;
  } cases[] = {
      {INT_MAX, INT_MAX, INT_MAX, nan, 5, InitScript::kMaxGems, InitScript::kMaxBoostCount, 0, 5},
      {INT_MIN, INT_MIN, -1, -5.0f, 0, 0, 0, 0, 1},
      {3, 77, 2, 12.5f, 3, 77, 2, 12.5f, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lifes);
    fs::remove_all(dir_);
    {
      auto store = SettingsStore::Open(File(), {});
      store->SetInt("Lauched", 1);
      store->SetInt("Lifes", c.lifes);
      store->SetInt("Gems", c.gems);
      for (const char* key : {"FiveBallsBoost", "ColorBallBoost", "FireBallBoost"})
        store->SetInt(key, c.boost);
      store->SetFloat("RestLifeTimer", c.timer);
      store->Save();
    }
    {
      auto game = Start();
      ASSERT_TRUE(game);
      ASSERT_TRUE(InitScript::Instance);
      EXPECT_EQ(InitScript::Lifes, c.expectLifes);
      EXPECT_EQ(InitScript::Gems, c.expectGems);
      EXPECT_EQ(InitScript::RestLifeTimer, c.expectTimer);
      EXPECT_EQ(InitScript::Instance->FiveBallsBoost, c.expectBoost);
      EXPECT_EQ(InitScript::Instance->ColorBallBoost, c.expectBoost);
      EXPECT_EQ(InitScript::Instance->FireBallBoost, c.expectBoost);
      InitScript::Instance->AddLife(1);  // what a won level does
      EXPECT_EQ(InitScript::Lifes, c.lifesAfterWin);
    }
    // Read back after the game has closed, which shows that the corrected count replaced the
    // out-of-range one on disk.
    EXPECT_EQ(SettingsStore::Open(File(), {})->GetInt("Lifes"), c.lifesAfterWin);
  }
}

// Holds the settings file with an exclusive lock in another process for holdMs; returns
// once the lock is taken.
pid_t HoldInAnotherProcess(const fs::path& file, int holdMs) {
  // The pipe is the signal that the lock is held: the child writes one byte after BEGIN EXCLUSIVE
  // has succeeded, and the parent blocks in read until then. A child that fails exits without
  // writing, so read returns 0 and the result is -1.
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    // The child opens a connection of its own after the fork, because an SQLite connection must
    // not be carried across one.
    sqlite3* db = nullptr;
    // _exit ends the child without running the exit handlers and stream flushes it inherited from
    // the test process. The codes 2, 3 and 4 tell which step failed.
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) ::_exit(2);
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(3);
    const char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) ::_exit(4);
    ::usleep(useconds_t(holdMs) * 1000);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  const bool locked = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  return locked ? child : -1;
}

TEST_F(ProgressStore, ProgressHeldByAnotherProcessAtStartUpIsKept) {
  {
    auto store = SettingsStore::Open(File(), {});
    // The stored values differ from the first-launch defaults of 40 gems, 5 lives and music on, so
    // defaults written over them would be noticed.
    store->SetInt("Lauched", 1);
    store->SetInt("Gems", 77);
    store->SetInt("Lifes", 2);
    store->SetInt("Music", 0);
    store->Save();
  }
  // A rollback journal, where a writer keeps readers out too: the hardest case.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const pid_t holder = HoldInAnotherProcess(File(), 600);
  ASSERT_GT(holder, 0);
  {
    auto game = Start();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->engine().settings().Pending()) << "the file was to be held at start-up";
    // The lock is held for 600 ms of real time, so the wait is bounded by a steady clock and
    // sleeps between frames; a number of frames would say nothing about when the lock is released.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (game->engine().settings().Pending() && std::chrono::steady_clock::now() < deadline) {
      game->RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(game->engine().settings().Pending());
    game->RunFrames(1);
    EXPECT_EQ(InitScript::Gems, 77);
    EXPECT_EQ(InitScript::Lifes, 2);
  }
  int status = 0;
  // Reaps the child and checks that it ended with code 0, meaning it took the lock and ran to its
  // end.
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto store = SettingsStore::Open(File(), {});
  EXPECT_EQ(store->GetInt("Gems"), 77);
  EXPECT_EQ(store->GetInt("Lifes"), 2);
  EXPECT_EQ(store->GetInt("Music"), 0);
  EXPECT_EQ(store->GetInt("OpenLevel"), 1) << "the level the run was started on";
}

}  // namespace
}  // namespace hp
