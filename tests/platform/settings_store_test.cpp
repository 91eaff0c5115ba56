#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void RunSql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

class SettingsStoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("hexpop-settings-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(counter++) + "-" + info->name());
    fs::remove_all(dir_);
    file_ = dir_ / "data" / "settings.db";  // "data" does not exist yet
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<hp::SettingsStore> Open() {
    return hp::SettingsStore::Open(file_,
                                   [this](const std::string& line) { warnings_.push_back(line); });
  }

  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file_.parent_path()))
      if (entry.path().filename().string().rfind("settings.db.corrupt-", 0) == 0 &&
          entry.path().filename().string().find("-wal") == std::string::npos)
        found.push_back(entry.path());
    return found;
  }

  fs::path dir_;
  fs::path file_;
  std::vector<std::string> warnings_;
};

TEST(SettingsStore, MissingKeysGiveTheFallback) {
  auto store = hp::SettingsStore::InMemory();
  EXPECT_EQ(store->GetInt("Gems"), 0);
  EXPECT_EQ(store->GetFloat("RestLifeTimer"), 0.0f);
  EXPECT_EQ(store->GetString("DateOfExit"), "");
  EXPECT_EQ(store->GetInt("Gems", 7), 7);
  EXPECT_EQ(store->GetFloat("RestLifeTimer", 1.5f), 1.5f);
  EXPECT_EQ(store->GetString("DateOfExit", "never"), "never");
  EXPECT_FALSE(store->HasKey("Gems"));
  EXPECT_TRUE(store->File().empty());
}

TEST(SettingsStore, ValuesAreTyped) {
  auto store = hp::SettingsStore::InMemory();
  store->SetInt("i", 3);
  store->SetFloat("f", 3.0f);
  store->SetString("s", "3");
  EXPECT_EQ(store->GetInt("i", -1), 3);
  EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(store->GetString("i", "none"), "none");
  EXPECT_EQ(store->GetInt("f", -1), -1);
  EXPECT_EQ(store->GetInt("s", -1), -1);
  EXPECT_TRUE(store->HasKey("s"));

  store->SetString("i", "now text");  // the last Set decides the type
  EXPECT_EQ(store->GetInt("i", -1), -1);
  EXPECT_EQ(store->GetString("i"), "now text");
}

TEST_F(SettingsStoreFile, TypedValuesSurviveAReopenOnlyAfterSave) {
  {
    auto store = Open();
    store->SetInt("Gems", 40);
    // dropped without Save
  }
  {
    auto store = Open();
    EXPECT_EQ(store->File(), file_);
    EXPECT_FALSE(store->HasKey("Gems"));
    store->SetInt("max", INT_MAX);
    store->SetInt("min", INT_MIN);
    store->SetFloat("whole", 3.0f);  // must come back a float, not an int
    store->SetFloat("tenth", 0.1f);
    store->SetFloat("nan", std::nanf(""));
    store->SetString("digits", "0012");  // must stay text
    store->SetString("empty", "");
    store->Save();
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("max"), INT_MAX);
  EXPECT_EQ(store->GetInt("min"), INT_MIN);
  EXPECT_EQ(store->GetFloat("whole", -1.0f), 3.0f);
  EXPECT_EQ(store->GetInt("whole", -1), -1);
  EXPECT_EQ(store->GetFloat("tenth"), 0.1f);
  EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
  EXPECT_EQ(store->GetString("digits"), "0012");
  EXPECT_EQ(store->GetInt("digits", -1), -1);
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "fallback"), "");
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

TEST_F(SettingsStoreFile, DeletesArePersisted) {
  {
    auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("c", 3);
    store->Save();
    store->DeleteKey("a");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", -1), -1);
    store->Save();
  }
  {
    auto store = Open();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("b"), 2);
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    store->SetInt("d", 4);  // set after DeleteAll survives it
    store->Save();
  }
  auto store = Open();
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_FALSE(store->HasKey("c"));
  EXPECT_EQ(store->GetInt("d"), 4);
}

TEST_F(SettingsStoreFile, KeysAndTextsWithAnyCharactersRoundTrip) {
  const std::vector<std::string> keys = {
      "it's",    "\"quoted\"", "a'); DROP TABLE settings; --", "%_*?", "",
      "ключ 鍵", "two\nlines", std::string("nul\0inside", 10), "nul",  "Level.007.StarsCount",
  };
  {
    auto store = Open();
    for (const std::string& key : keys) store->SetString(key, "value of " + key + " 'x' \"y\"");
    store->Save();
  }
  auto store = Open();
  for (const std::string& key : keys)
    EXPECT_EQ(store->GetString(key), "value of " + key + " 'x' \"y\"") << key;
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(SettingsStoreFile, UnreadableFileIsMovedAsideAndPlayStartsFromDefaults) {
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path& f) { WriteBytes(f, std::string(4096, '\x5a') + "not a database"); }},
      {"another program's database",
       [](const fs::path& f) {
         RunSql(f, "CREATE TABLE prefs (k TEXT, v TEXT); INSERT INTO prefs VALUES ('Gems', '99');");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    warnings_.clear();
    c.make(file_);
    const std::string original = ReadBytes(file_);

    {
      auto store = Open();
      ASSERT_EQ(warnings_.size(), 1u);
      const auto aside = AsideFiles();
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_NE(warnings_[0].find(file_.string()), std::string::npos) << warnings_[0];
      EXPECT_NE(warnings_[0].find(aside[0].string()), std::string::npos) << warnings_[0];
      EXPECT_TRUE(ReadBytes(aside[0]) == original);  // kept as it was, byte for byte

      EXPECT_FALSE(store->HasKey("Gems"));
      store->SetInt("Gems", 40);
      store->Save();
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("Gems"), 40);
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(AsideFiles().size(), 1u);
  }
}

TEST_F(SettingsStoreFile, StoresSharingAFileKeepEachOthersKeys) {
  {
    auto first = Open();
    auto second = Open();
    first->SetInt("Gems", 40);
    second->SetInt("Lifes", 5);
    first->Save();
    second->Save();
    first->SetInt("Gems", 41);  // a later save of one store does not undo the other's
    first->Save();
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("Gems"), 41);
  EXPECT_EQ(store->GetInt("Lifes"), 5);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(SettingsStoreFile, TwoProcessesSavingAtOnceLoseNothing) {
  constexpr int kSaves = 40;
  Open();  // create the file before the race

  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  const std::string prefix = child == 0 ? "child" : "parent";
  int failures = 0;
  {
    auto store = hp::SettingsStore::Open(file_, [&](const std::string&) { ++failures; });
    for (int i = 0; i < kSaves; ++i) {
      store->SetInt(prefix + std::to_string(i), i);
      store->Save();
    }
  }
  if (child == 0) ::_exit(failures == 0 ? 0 : 1);

  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child process got warnings";
  EXPECT_EQ(failures, 0);
  auto store = Open();
  for (int i = 0; i < kSaves; ++i) {
    EXPECT_EQ(store->GetInt("child" + std::to_string(i), -1), i);
    EXPECT_EQ(store->GetInt("parent" + std::to_string(i), -1), i);
  }
}

TEST_F(SettingsStoreFile, FailedSaveKeepsChangesForTheNextSave) {
  auto store = Open();
  store->SetInt("Gems", 40);

  sqlite3* blocker = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &blocker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->Save();  // waits out the busy timeout, then gives up
  sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(blocker);

  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find(file_.string()), std::string::npos) << warnings_[0];
  EXPECT_EQ(store->GetInt("Gems"), 40);
  EXPECT_FALSE(Open()->HasKey("Gems"));

  store->Save();
  EXPECT_EQ(Open()->GetInt("Gems"), 40);
  EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(SettingsStoreFile, SavedHookRunsAfterEachSaveThatWrote) {
  auto store = Open();
  int saved = 0;
  store->SetSavedHook([&] {
    ++saved;
    // The hook sees the file as written: a copy made now holds the change.
    EXPECT_TRUE(Open()->HasKey("Gems") || !store->HasKey("Gems"));
  });
  struct Step {
    std::function<void()> change;
    int expected;
  };
  const std::vector<Step> steps = {
      {[] {}, 0},                                   // nothing changed: nothing written
      {[&] { store->SetInt("Gems", 40); }, 1},
      {[] {}, 1},
      {[&] { store->DeleteKey("Gems"); }, 2},
      {[&] { store->DeleteAll(); }, 3},             // a clear is written even with no keys
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].change();
    store->Save();
    EXPECT_EQ(saved, steps[i].expected) << "step " << i;
  }
  EXPECT_TRUE(warnings_.empty());
}

TEST(SettingsStore, DefaultDataDirFollowsTheEnvironment) {
  struct Case {
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  const Case cases[] = {
      {"/xdg/data", "/home/p", "/xdg/data/hexpop"},
      {"relative/data", "/home/p", "/home/p/.local/share/hexpop"},  // relative XDG is ignored
      {"", "/home/p", "/home/p/.local/share/hexpop"},
      {std::nullopt, "/home/p", "/home/p/.local/share/hexpop"},
      {std::nullopt, std::nullopt, "./hexpop-data"},
  };
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  const std::optional<std::string> oldXdg =
      savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
  const std::optional<std::string> oldHome =
      savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
  auto put = [](const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  };
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(hp::DefaultDataDir(), c.expected)
        << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
  put("XDG_DATA_HOME", oldXdg);
  put("HOME", oldHome);
}

}  // namespace
