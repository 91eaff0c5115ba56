/*
 * Checks the SQLite-backed settings store of hp::SettingsStore, and the choice of its data folder,
 * from outside through the public interface. A typical case opens a store on a path in a private
 * temporary folder, sets values, calls Save, then opens a second store on the same path to see
 * what reached the disk. Raw SQLite connections, patched bytes, changed permissions and forked
 * processes stand in for damage, other programs and crashes. The fixture gathers the warnings of
 * the stores it opens in one list, so many cases count how often the player is told of a problem
 * as well as what was kept.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact, which the comparisons before and after a move depend on. A
// file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Uses a connection of its own, closed before returning, so no lock of it remains when a store
// opens the file. The ASSERT leaves only this helper; the calling test goes on.
void RunSql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A store file as the game leaves it, holding Gems = 77.
void MakeStore(const fs::path& path) {
  // The store is destroyed on return, so callers patch, copy or alter a file that this helper no
  // longer uses.
  auto store = hp::SettingsStore::Open(path, {});
  store->SetInt("Lauched", 1);
  store->SetInt("Gems", 77);
  store->Save();
}

// Opening for both reading and writing, without truncation, changes one byte in place and leaves
// the rest and the file's length alone. The file must already exist.
void PatchByte(const fs::path& path, long offset, char value) {
  std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(offset);
  io.put(value);
}

// Another connection holding the file with a write transaction until Release().
class Blocker {
 public:
  // EXPECT is used because GoogleTest's fatal ASSERT macros return from the function, which a
  // constructor does not allow.
  explicit Blocker(const fs::path& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_);
  }
  ~Blocker() { Release(); }
  // Clearing db_ makes a second call harmless, so a test may release the file early and the
  // destructor still runs without closing the connection twice.
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Gives each test its own folder and a store path inside it, and removes the folder afterwards.
// Tests that take away write permission have to give it back before TearDown, or the removal fails
// for an ordinary user.
class SettingsStoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates test programs running at once, and the counter separates tests
    // within one of them, so no two share a file.
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("hexpop-settings-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(counter++) + "-" + info->name());
    // A process id can come round again, so leftovers of an earlier run that was cut short are
    // cleared first.
    fs::remove_all(dir_);
    file_ = dir_ / "data" / "settings.db";  // "data" does not exist yet
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The stores opened here append to the same warnings_, so a count covers all of them until a
  // test clears the list. The callback holds this, so a store must not outlive the fixture.
  std::unique_ptr<hp::SettingsStore> Open() {
    return hp::SettingsStore::Open(file_,
                                   [this](const std::string& line) { warnings_.push_back(line); });
  }

  // Lists the files moved aside, recognised by their prefix: rfind with position 0 matches only at
  // the start of the name. A write-ahead log moved along with its database is skipped, so one
  // incident counts as one file. The folder must exist, because directory_iterator throws
  // otherwise.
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

// A getter of another type gives its fallback and converts nothing: the int 3 read as a float
// gives -1.0, and the text "3" read as an int gives -1. HasKey does not look at the type.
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

// Three stores follow one another on the same path. The first shows that destroying a store does
// not write changes for which Save was never called, the second saves the awkward values, and the
// third reads them back.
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
    // SQLite turns a NaN bound as a double into NULL, so this value would not come back from a
    // plain REAL column.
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
  // A float widened to a double and narrowed again is unchanged, so exact equality is a fair
  // demand here.
  EXPECT_EQ(store->GetFloat("tenth"), 0.1f);
  // NaN is unequal even to itself, so EXPECT_EQ could not check it.
  EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
  EXPECT_EQ(store->GetString("digits"), "0012");
  EXPECT_EQ(store->GetInt("digits", -1), -1);
  EXPECT_TRUE(store->HasKey("empty"));
  // A stored empty string is a value, not a missing key, so the fallback must not appear.
  EXPECT_EQ(store->GetString("empty", "fallback"), "");
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

// The key is deleted after it was saved, so the second Save has to remove a row from the file and
// not merely forget a pending change.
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
    // The clear has to reach b and c, which are rows already in the file, while d, set later, must
    // be written after the clear and not be swept away by it.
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
  // The ten-byte key with a zero byte inside stands beside plain "nul": if keys were cut at the
  // zero byte the two would collide, and the later value would replace the earlier. The empty
  // string counts as a key too.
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

// Each case makes a file the store must refuse. The store is expected to rename it, name both
// paths in one warning, and carry on with a fresh file at the old path.
TEST_F(SettingsStoreFile, UnreadableFileIsMovedAsideAndPlayStartsFromDefaults) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, so the makers get the path
    // as an argument and cannot use the fixture.
    void (*make)(const fs::path&);
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path& f) { WriteBytes(f, std::string(4096, '\x5a') + "not a database"); }},
      {"another program's database",
       [](const fs::path& f) {
         // A sound SQLite database, so being able to open it is not enough. Its prefs table even
         // has a Gems entry, which must not be taken over.
         RunSql(f, "CREATE TABLE prefs (k TEXT, v TEXT); INSERT INTO prefs VALUES ('Gems', '99');");
       }},
      // SQLite itself would open these read-only, or fail only on the first statement.
      {"newer write version in the header",
       [](const fs::path& f) {
         MakeStore(f);
         // Offset 18 of the SQLite file header holds the write version and offset 19 the read
         // version. Both are 1 or 2 in the formats SQLite knows, so 3 claims a newer one.
         PatchByte(f, 18, 3);
       }},
      {"newer read version in the header",
       [](const fs::path& f) {
         MakeStore(f);
         PatchByte(f, 19, 3);
       }},
      {"unsupported schema format",
       [](const fs::path& f) {
         MakeStore(f);
         // The schema format is a big-endian number in header bytes 44 to 47, so the last byte
         // makes it 5, one above the highest that SQLite supports.
         PatchByte(f, 47, 5);
       }},
      {"damaged schema text",
       [](const fs::path& f) {
         MakeStore(f);
         // The replacement text breaks off inside its parentheses. The UPDATE itself succeeds, and
         // the damage shows when a later connection parses the schema.
         RunSql(f,
                "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql ="
                " 'CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value CHECK (typeof('"
                " WHERE name = 'settings'");
       }},
      {"settings table of other column types",
       [](const fs::path& f) {
         RunSql(f,
                "PRAGMA application_id = 1751480432; PRAGMA user_version = 1;"
                " CREATE TABLE settings (key INTEGER PRIMARY KEY, value BLOB NOT NULL);"
                " INSERT INTO settings VALUES (1, x'00');");
       }},
      {"unknown format version",
       [](const fs::path& f) {
         MakeStore(f);
         RunSql(f, "PRAGMA user_version = 2");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_.parent_path());
    // WriteBytes and sqlite3_open do not create missing folders, so the makers need this one in
    // place.
    fs::create_directories(file_.parent_path());
    warnings_.clear();
    c.make(file_);
    // Taken after the damage and before the store opens, so it is the exact content the moved file
    // has to keep.
    const std::string original = ReadBytes(file_);

    {
      auto store = Open();
      // ASSERT stops the test here because the checks below index the first warning; the count of
      // moved files is guarded the same way.
      ASSERT_EQ(warnings_.size(), 1u);
      const auto aside = AsideFiles();
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_NE(warnings_[0].find(file_.string()), std::string::npos) << warnings_[0];
      EXPECT_NE(warnings_[0].find(aside[0].string()), std::string::npos) << warnings_[0];
      // Comparing inside EXPECT_TRUE keeps a failure from printing kilobytes of binary data.
      EXPECT_TRUE(ReadBytes(aside[0]) == original);  // kept as it was, byte for byte

      EXPECT_FALSE(store->HasKey("Gems"));
      store->SetInt("Gems", 40);
      store->Save();
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("Gems"), 40);
    // The list was not cleared since the first open, so still one warning means the second open
    // accepted the fresh file silently.
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(AsideFiles().size(), 1u);
  }
}

// A healthy file with more beside the game's table is kept and read whole; what such an
// object does to a write fails that save only.
TEST_F(SettingsStoreFile, ObjectsBesideTheTableKeepTheFile) {
  const struct {
    const char* name;
    const char* sql;
    // Whether an insert into settings still succeeds with the object in place. It decides both the
    // number of warnings and the value found at the end.
    bool saves;
  } cases[] = {
      {"an index", "CREATE INDEX by_value ON settings (value)", true},
      {"a view", "CREATE VIEW gems AS SELECT value FROM settings WHERE key = 'Gems'", true},
      {"a trigger",
       "CREATE TABLE seen (key TEXT);"
       " CREATE TRIGGER noted AFTER INSERT ON settings BEGIN INSERT INTO seen VALUES (new.key); END",
       true},
      {"the statistics of ANALYZE", "ANALYZE", true},
      {"a trigger refusing every write",
       "CREATE TRIGGER nope BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'no'); END", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_.parent_path());
    warnings_.clear();
    MakeStore(file_);
    RunSql(file_, c.sql);
    {
      auto store = Open();
      EXPECT_TRUE(warnings_.empty()) << warnings_.front();
      EXPECT_EQ(store->GetInt("Gems"), 77);
      EXPECT_EQ(store->GetInt("Lauched"), 1);
      store->SetInt("Gems", 78);
      store->Save();
      // Where the first save worked there is nothing left to write. Where the trigger refused it,
      // this save is refused as well, and the count below shows that the repeat adds no second
      // warning.
      store->Save();  // after a failed save, from a fresh connection
      EXPECT_EQ(warnings_.size(), c.saves ? 0u : 1u);
      EXPECT_TRUE(AsideFiles().empty());
    }
    auto store = Open();
    // The refused change to 78 never reached the file, so the old 77 is still there, and the file
    // was not moved aside for it.
    EXPECT_EQ(store->GetInt("Gems"), c.saves ? 78 : 77);
    EXPECT_EQ(store->GetInt("Lauched"), 1);
    EXPECT_TRUE(AsideFiles().empty());
  }
}

// Both stores open before either saves, so neither has loaded the other's key. This holds only if
// a save writes the changed keys and does not replace the whole table with what the store has in
// memory.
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
  // The temporary store is destroyed at the end of this statement, before the fork, because an
  // SQLite connection must not be carried into a child process.
  Open();  // create the file before the race

  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  // Each process writes keys of its own, child0 to child39 and parent0 to parent39, so a missing
  // key shows whose save was lost.
  const std::string prefix = child == 0 ? "child" : "parent";
  int failures = 0;
  {
    // The block around this store matters: _exit runs no destructors, so the child's store has to
    // end before it to write what was put off.
    auto store = hp::SettingsStore::Open(file_, [&](const std::string&) { ++failures; });
    for (int i = 0; i < kSaves; ++i) {
      store->SetInt(prefix + std::to_string(i), i);
      store->Save();
    }
  }
  // A save that finds the other process writing is put off rather than waited for, and said
  // once; the store's end writes what was put off.
  if (child == 0) ::_exit(failures <= 1 ? 0 : 1);

  int status = 0;
  // The file is checked only after the child has ended, when its last saves are done as well.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child process warned twice";
  EXPECT_LE(failures, 1);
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
  // An immediate transaction takes the write lock but lets readers in, so the save fails while the
  // file can still be read.
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->Save();  // waits out the busy timeout, then gives up
  sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(blocker);

  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find(file_.string()), std::string::npos) << warnings_[0];
  EXPECT_EQ(store->GetInt("Gems"), 40);
  // A separate store reads the file itself and shows that nothing was written, whereas the line
  // above reads the first store's memory.
  EXPECT_FALSE(Open()->HasKey("Gems"));

  store->Save();
  EXPECT_EQ(Open()->GetInt("Gems"), 40);
  // The later successful save and the extra stores opened in between add no warning.
  EXPECT_EQ(warnings_.size(), 1u);
}

// An error that does not say the file is damaged ("no such function", from a trigger another
// program put there for a while) fails that save only: the file stays where it is.
TEST_F(SettingsStoreFile, AnErrorThatIsNotAboutTheFileMovesNothingAside) {
  MakeStore(file_);
  auto store = Open();
  // SQLite accepts the trigger although the function does not exist, because the name is looked up
  // only when an INSERT is prepared. The error therefore arises in the store's save and not here.
  RunSql(file_, "CREATE TRIGGER passing BEFORE INSERT ON settings BEGIN SELECT no_such_function(); END");
  store->SetInt("Gems", 41);
  store->Save();
  EXPECT_TRUE(AsideFiles().empty());
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("retried"), std::string::npos) << warnings_[0];
  // The trigger is still there, so this save fails too, without moving the file or warning again.
  store->Save();  // reconnects, and finds the same healthy file
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_EQ(warnings_.size(), 1u);

  RunSql(file_, "DROP TRIGGER passing");
  store->Save();
  EXPECT_TRUE(AsideFiles().empty());
  // Once the trigger is gone, the change kept through two failed saves gets written.
  EXPECT_EQ(Open()->GetInt("Gems"), 41);
}

// The retry after such a failure reconnects; when the file then turns out to be unreadable
// and is moved aside, the fresh one gets all the progress, not only the unsaved change.
TEST_F(SettingsStoreFile, AFileMovedAsideOnReconnectGetsAllTheProgress) {
  MakeStore(file_);
  {
    auto first = Open();
    // This store is closed before the one under test opens, so to the latter Level is a loaded
    // value and not a change of its own. Writing just its changes to a fresh file would lose it.
    first->SetInt("Level", 7);
    first->Save();
  }
  auto store = Open();
  RunSql(file_, "CREATE TRIGGER passing BEFORE INSERT ON settings BEGIN SELECT no_such_function(); END");
  store->SetInt("Gems", 41);
  store->Save();  // fails; the next save starts from a fresh connection
  RunSql(file_, "DROP TRIGGER passing");
  // The file stays a valid database but no longer has a settings table, so the reconnect in the
  // next Save has to treat it as foreign.
  RunSql(file_, "ALTER TABLE settings RENAME TO other");  // now another program's file
  store->SetInt("Gems", 42);
  store->Save();
  EXPECT_EQ(AsideFiles().size(), 1u);
  auto again = Open();
  EXPECT_EQ(again->GetInt("Gems"), 42);
  EXPECT_EQ(again->GetInt("Level", -1), 7) << "progress lost with the moved file";
}

// Opens a store while another connection holds the file, plays on, then frees the file. With WAL
// the store reads 77 at once and only its saves have to wait. With a rollback journal it cannot
// read anything, stays pending, and has to merge what happened meanwhile with the file once it is
// free.
TEST_F(SettingsStoreFile, AFileHeldAtOpenIsReadWhenFreeAndDefaultsNeverWinOverIt) {
  struct Case {
    const char* journal;
    bool pendingWhileHeld;  // a rollback journal's writer keeps readers out; WAL's does not
  };
  for (const Case c : {Case{"WAL", false}, Case{"DELETE", true}}) {
    SCOPED_TRACE(c.journal);
    fs::remove_all(file_.parent_path());
    warnings_.clear();
    MakeStore(file_);
    RunSql(file_, (std::string("PRAGMA journal_mode = ") + c.journal).c_str());
    {
      Blocker blocker(file_);
      auto store = Open();
      EXPECT_EQ(store->Pending(), c.pendingWhileHeld);
      // The fallback -1 shows that a pending store reports the key as missing and does not make up
      // a value.
      EXPECT_EQ(store->GetInt("Gems", -1), c.pendingWhileHeld ? -1 : 77);

      if (store->GetInt("Lauched") == 0) {  // a first launch, as far as can be seen
        // Defaults are set with their own call so that they yield to what the file turns out to
        // hold. With WAL, Lauched already reads 1 and this block is skipped.
        store->SetDefaultInt("Lauched", 1);
        store->SetDefaultInt("Gems", 40);
        store->SetDefaultInt("Music", 1);
      }
      // With WAL this is 77 - 10 = 67, a real change that is saved. In the pending case it is 40 -
      // 10 = 30, worked out from a default, and the file's 77 is expected to replace it.
      store->SetInt("Gems", store->GetInt("Gems") - 10);  // a spend from what is shown
      store->SetInt("OpenLevel", 3);                      // the player's own choice
      // Repeated saves and retries against the held file must neither end the pending state nor
      // add warnings.
      for (int i = 0; i < 3; ++i) {
        store->Save();
        store->Retry();
      }
      EXPECT_EQ(store->Pending(), c.pendingWhileHeld);
      EXPECT_EQ(warnings_.size(), 1u) << "one warning, not one per save";

      blocker.Release();
      store->Retry();
      EXPECT_FALSE(store->Pending());
      EXPECT_EQ(store->GetInt("Gems"), c.pendingWhileHeld ? 77 : 67);
      store->Save();
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("Gems"), c.pendingWhileHeld ? 77 : 67);
    EXPECT_EQ(store->GetInt("Lauched"), 1);
    // Music is absent from the file, so the pending run's default gets written. In the WAL run the
    // first-launch block was skipped, so the key does not exist and reads 0.
    EXPECT_EQ(store->GetInt("Music"), c.pendingWhileHeld ? 1 : 0)
        << "a default the file lacks is written";
    // Unlike the spend, this value did not come from a default, and the file has no entry for it,
    // so it is kept in both modes.
    EXPECT_EQ(store->GetInt("OpenLevel"), 3);
    EXPECT_TRUE(AsideFiles().empty());
  }
}

// Held by another process for the whole run: the run's end says its changes were not saved,
// and the file keeps what it had.
TEST_F(SettingsStoreFile, ARunThatNeverGotTheFileSaysSoAtItsEnd) {
  MakeStore(file_);
  RunSql(file_, "PRAGMA journal_mode = DELETE");  // its writer keeps readers out
  {
    Blocker blocker(file_);
    {
      // The inner block destroys the store while the blocker still holds the file, so its last
      // attempt to save has to fail and be reported.
      auto store = Open();
      ASSERT_TRUE(store->Pending());
      store->SetInt("Level", 9);
      store->Save();
    }
    ASSERT_EQ(warnings_.size(), 2u);
    EXPECT_NE(warnings_[1].find("could not be saved to '" + file_.string() + "'"), std::string::npos) << warnings_[1];
    EXPECT_NE(warnings_[1].find("they are lost"), std::string::npos) << warnings_[1];
  }
  // The blocker's block has ended and its transaction is rolled back, so this store can read the
  // file and see that Level never arrived.
  EXPECT_FALSE(Open()->HasKey("Level"));
}

TEST_F(SettingsStoreFile, AStoreThatCannotOpenWarnsOnceAndKeepsValuesInMemory) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& file);
  };
  // The first case puts a plain file where the data folder belongs, the second a folder where the
  // database belongs. Neither leaves a saved game that could become readable later, so the store
  // must not count as pending.
  const Case cases[] = {
      {"its folder is a file", [](const fs::path& f) { WriteBytes(f.parent_path(), "x"); }},
      {"its path is a folder", [](const fs::path& f) { fs::create_directories(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole test folder is removed and not just data, since a case may have left a plain file
    // under that name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    warnings_.clear();
    c.make(file_);
    auto store = Open();
    EXPECT_FALSE(store->Pending()) << "no file of the player's to wait for";
    // Five saves that cannot reach the disk give one warning between them, and the newest value
    // stays readable from memory.
    for (int gems = 41; gems <= 45; ++gems) {
      store->SetInt("Gems", gems);
      store->Save();
    }
    EXPECT_EQ(store->GetInt("Gems"), 45);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(dir_.string()), std::string::npos) << warnings_[0];
  }
}

// Runs body as an ordinary user: root writes wherever it likes. Empty when the body held.
std::optional<std::string> AsOrdinaryUser(const std::function<std::string()>& body) {
  // An ordinary user runs the body right here. Root runs it in a forked child, because dropping
  // root cannot be undone in the test process. The result is empty when the body held, a message
  // when it failed, and nullopt when the user could not be changed.
  if (::geteuid() != 0) return body();
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string result = "cannot drop root";
    // The group goes first: after setuid the process no longer has the right to change it.
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) result = body();
    // A body that held sends nothing, and the parent then reads an empty string. The odd cast
    // silences the warning about an unused result.
    if (!result.empty()) (void)!::write(pipeFds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buffer[256];
  // read returns 0 only once every write end is closed, so the parent has to close its own before
  // this loop or it would wait for ever.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, size_t(n));
  ::close(pipeFds[0]);
  ::waitpid(child, nullptr, 0);
  if (result == "cannot drop root") return std::nullopt;
  return result;
}

TEST_F(SettingsStoreFile, AFileThatCannotBeWrittenStillLoadsAndWarnsOnce) {
  struct Case {
    const char* name;
    fs::perms folder, file;
  };
  // Folder mode 0555 stops new files such as a journal from being made beside the store, and file
  // mode 0444 stops writes to the database itself.
  const Case cases[] = {
      {"read-only folder", fs::perms(0555), fs::perms(0644)},
      {"read-only file", fs::perms(0777), fs::perms(0444)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    MakeStore(file_);
    const std::string original = ReadBytes(file_);
    fs::permissions(file_, c.file);
    fs::permissions(file_.parent_path(), c.folder);

    const fs::path file = file_;
    const std::optional<std::string> failure = AsOrdinaryUser([&file]() -> std::string {
      // A local list and returned messages replace warnings_ and EXPECT, because whatever a forked
      // child records in its own memory never reaches the test process.
      std::vector<std::string> warnings;
      auto store =
          hp::SettingsStore::Open(file, [&](const std::string& w) { warnings.push_back(w); });
      if (store->GetInt("Gems") != 77)
        return "Gems read as " + std::to_string(store->GetInt("Gems"));
      if (!store->ReadOnly() || store->Pending()) return "not opened read-only";
      for (int i = 0; i < 3; ++i) {
        store->SetInt("Gems", 78 + i);
        store->Save();
      }
      if (warnings.size() != 1) return std::to_string(warnings.size()) + " warnings";
      if (warnings[0].find("will not be saved") == std::string::npos) return warnings[0];
      return {};
    });
    // Permissions are restored before the skip and the checks, so TearDown can delete the folder
    // whichever way the test ends.
    fs::permissions(file_.parent_path(), fs::perms(0755));
    fs::permissions(file_, fs::perms(0644));
    if (!failure)
      GTEST_SKIP() << "running as root and cannot become another user, so a read-only"
                      " folder or file does not stop writes here";
    EXPECT_EQ(*failure, "");
    EXPECT_TRUE(ReadBytes(file_) == original) << "the file is left as it was";
    EXPECT_TRUE(AsideFiles().empty());
  }
}

// What a run ended by force leaves: the file, and beside it a write-ahead log holding the
// last saves (with or without its shared-memory index), in a folder that has since turned
// read-only. The log is read too, or the warning says it was not.
TEST_F(SettingsStoreFile, AReadOnlyFolderReadsWhatTheWriteAheadLogHolds) {
  const struct {
    const char* name;
    bool index;
    const char* tmpdir;  // where the store may make a private folder
    // The main file still says 77 and the log says 91, so this number tells whether the log was
    // read.
    int gems;
    const char* said;
  } cases[] = {
      {"without its index", false, nullptr, 91, "progress is loaded, and will not be saved"},
      {"with its index", true, nullptr, 91, "progress is loaded, and will not be saved"},
      {"without a private folder", false, "/no/such/folder", 77,
       "progress is loaded but for the latest saves: the saves in its write-ahead log were not read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    MakeStore(file_);
    // The log is produced in a second folder, where a live connection can keep it open while its
    // files are copied.
    const fs::path live = dir_ / "live";
    fs::create_directories(live);
    fs::copy_file(file_, live / "settings.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((live / "settings.db").c_str(), &db), SQLITE_OK);
    // With automatic checkpoints off, the new value 91 stays in the write-ahead log and is not
    // moved into the main file.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA wal_autocheckpoint = 0; PRAGMA journal_mode = WAL;"
                           " INSERT OR REPLACE INTO settings VALUES ('Gems', 91)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    // The copy has to come before sqlite3_close: the last connection to close writes the log back
    // into the database and deletes it, which would leave nothing to test.
    for (const std::string suffix : {"", "-wal", "-shm"})
      if (c.index || suffix != "-shm")
        fs::copy_file(live / ("settings.db" + suffix), file_.string() + suffix, fs::copy_options::overwrite_existing);
    sqlite3_close(db);
    fs::permissions(file_.parent_path(), fs::perms(0555));

    const fs::path file = file_;
    const std::optional<std::string> failure = AsOrdinaryUser([&]() -> std::string {
      // Not root, this runs in the test's own process: TMPDIR is put back.
      struct TmpDir {
        bool set = false;
        std::optional<std::string> was;
        // A null dir leaves the environment alone. Otherwise the old value is remembered, with an
        // empty was meaning that TMPDIR was not set, so the destructor knows whether to restore or
        // unset it. As tmp is declared before the store, it is put back after the store is gone.
        explicit TmpDir(const char* dir) : set(dir != nullptr) {
          if (!set) return;
          if (const char* now = std::getenv("TMPDIR")) was = now;
          setenv("TMPDIR", dir, 1);
        }
        ~TmpDir() {
          if (set) was ? (void)setenv("TMPDIR", was->c_str(), 1) : (void)unsetenv("TMPDIR");
        }
      } tmp(c.tmpdir);
      std::vector<std::string> warnings;
      auto store = hp::SettingsStore::Open(file, [&](const std::string& w) { warnings.push_back(w); });
      if (!store->ReadOnly()) return "not opened read-only";
      if (store->GetInt("Gems") != c.gems) return "Gems " + std::to_string(store->GetInt("Gems"));
      if (warnings.size() != 1) return std::to_string(warnings.size()) + " warnings";
      if (warnings[0].find(c.said) == std::string::npos) return warnings[0];
      return {};
    });
    fs::permissions(file_.parent_path(), fs::perms(0755));
    if (!failure) GTEST_SKIP() << "running as root and cannot become another user";
    EXPECT_EQ(*failure, "");
  }
}

// A child saves rising counts and reports each one through a pipe after Save returns, until it is
// killed at a varying moment. The parent then opens the file and compares it with the reports.
TEST_F(SettingsStoreFile, KillingTheProcessMidSaveLosesNoSavedValue) {
  constexpr int kRuns = 30;
  std::uint32_t seed = 12345;
  // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same sequence of delays in
  // every run of the test.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  int lastSaved = -1;  // highest count any finished Save has written
  for (int run = 0; run < kRuns; ++run) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Counting goes on from what the file holds, so the texts of earlier runs still fit the
    // pattern checked below.
    const int start = lastSaved + 1;
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      ::close(pipeFds[0]);
      // A warning ends the child with a status of its own, which the WIFSIGNALED check then tells
      // apart from the kill.
      auto store = hp::SettingsStore::Open(file_, [](const std::string&) { ::_exit(3); });
      for (int n = start;; ++n) {
        store->SetInt("count", n);
        // Eight text keys are reused in turn, with length and letter following from n. For n = 70
        // that is text6 with 6 * 16 = 96 letters 's', so a value left over from another save can
        // be recognised.
        store->SetString("text" + std::to_string(n % 8),
                         std::string(size_t(n % 64) * 16, 'a' + n % 26));
        store->Save();
        // The count is sent only after Save has returned, so a number in the pipe stands for a
        // finished save.
        if (::write(pipeFds[1], &n, sizeof n) != sizeof n) ::_exit(4);
      }
    }
    ::close(pipeFds[1]);
    int acknowledged = -1;
    // Waits for the first finished save, so the kill never comes before there is something to
    // lose. If the child died earlier, the closed pipe makes read return 0 and the check fails.
    ASSERT_EQ(::read(pipeFds[0], &acknowledged, sizeof acknowledged), ssize_t(sizeof acknowledged))
        << "the child never saved";
    ::usleep(useconds_t(next() % 15000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
    // Reports sent before the kill are still in the pipe. The last of them is the highest finished
    // save, and the loop ends at the end of the pipe.
    for (int n; ::read(pipeFds[0], &n, sizeof n) == ssize_t(sizeof n);) acknowledged = n;
    ::close(pipeFds[0]);

    warnings_.clear();
    auto store = Open();
    EXPECT_TRUE(warnings_.empty()) << warnings_.front();
    const int count = store->GetInt("count", -1);
    // The save in flight may or may not have landed; every finished one has.
    EXPECT_GE(count, acknowledged);
    // At most one save can be finished or under way without having been reported, so the file is
    // never more than one ahead.
    EXPECT_LE(count, acknowledged + 1);
    // The last eight counts cover each text key once; older texts have been overwritten. At count
    // 20 these are 13 to 20, and below 7 the range starts at 0. Count and text are set before the
    // same Save, so they must land together.
    for (int n = std::max(0, count - 7); n <= count; ++n)
      EXPECT_EQ(store->GetString("text" + std::to_string(n % 8)),
                std::string(size_t(n % 64) * 16, 'a' + n % 26))
          << "run " << run << ", count " << n;
    ASSERT_TRUE(AsideFiles().empty());
    // The count found in the file is used and not the last report, because the unreported save may
    // have landed.
    lastSaved = count;
  }
}

// The hook itself opens a second store on the file, so it must run once the write is complete and
// its lock released.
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
    // The running total of hook calls after this step, not the calls of the step alone.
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
    // An empty optional means the variable is not set, which is kept apart from set but empty.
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
  // Copied into strings before the first change, because setenv and unsetenv may invalidate the
  // pointers getenv returned.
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
  // The environment belongs to the whole test program, so the old values are put back for the
  // tests that follow.
  put("XDG_DATA_HOME", oldXdg);
  put("HOME", oldHome);
}

}  // namespace
