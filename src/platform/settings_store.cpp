#include "platform/settings_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace hp {
namespace {

using StoredValue = std::variant<int, float, std::string>;
using ValueMap = std::map<std::string, StoredValue, std::less<>>;

// Marks the file as ours in its header, so another program's database is not mistaken for
// a settings store.
constexpr int kApplicationId = 0x68657870;  // "hexp"
constexpr int kSchemaVersion = 1;
// A frame at 60 Hz lasts 16 ms: a busy file may cost a little of one, never a stall. What
// cannot be done in that time is tried again on the next save.
constexpr int kBusyWaitMs = 4;
// When the game closes there is no frame left to keep smooth.
constexpr int kShutdownWaitMs = 1000;

// NaN is written as NULL because SQLite turns a NaN real into NULL anyway.
constexpr const char* kCreateSchema =
    "CREATE TABLE settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value CHECK (typeof(value) IN ('integer', 'real', 'text', 'null')))";

// WAL lets two processes share the file without blocking each other's reads. The browser's
// file system has no shared memory for it, so the web build keeps a rollback journal.
const char* JournalMode() {
#ifdef __EMSCRIPTEN__
  return "DELETE";
#else
  return "WAL";
#endif
}

enum class Outcome { Ok, Unreadable, Busy, Failed };

struct Status {
  Outcome outcome = Outcome::Ok;
  std::string message;
  bool ok() const { return outcome == Outcome::Ok; }
};

struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
using Db = std::unique_ptr<sqlite3, void (*)(sqlite3*)>;

void CloseDb(sqlite3* db) { sqlite3_close_v2(db); }

// Busy and locked are conditions of the moment; read-only, full disk and the like are the
// device's, and must never cost the player the file. The rest means the file itself is one
// the game cannot use: our statements are fixed, so an error or a type mismatch from them
// comes from the file's format or schema.
Outcome Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:
    case SQLITE_MISMATCH:
      return Outcome::Unreadable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Outcome::Busy;
    default:
      return Outcome::Failed;
  }
}

Status Failure(sqlite3* db, int rc, std::string_view what = {}) {
  std::string message(what);
  if (!message.empty()) message += ": ";
  message += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return {Classify(rc), std::move(message)};
}

Status Unreadable(std::string message) { return {Outcome::Unreadable, std::move(message)}; }

Status Exec(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Status{} : Failure(db, rc);
}

Status Prepare(sqlite3* db, const char* sql, Stmt& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  out.reset(raw);
  return rc == SQLITE_OK ? Status{} : Failure(db, rc);
}

// The first column of the single row; text is bound to ?1 when given.
Status QueryInt(sqlite3* db, const char* sql, int& out, const char* text = nullptr) {
  Stmt stmt;
  if (Status s = Prepare(db, sql, stmt); !s.ok()) return s;
  if (text) sqlite3_bind_text(stmt.get(), 1, text, -1, SQLITE_STATIC);
  const int rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_ROW) return Failure(db, rc);
  out = sqlite3_column_int(stmt.get(), 0);
  return {};
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  const int bytes = sqlite3_column_bytes(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
              : std::string();
}

// SQLite opens a file with a newer write version read-only, and one with a newer schema
// format only fails later; the game can use neither, so the header is looked at first.
std::optional<std::string> HeaderProblem(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[100] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (in.gcount() != sizeof header) return std::nullopt;  // empty or short: SQLite decides
  if (std::memcmp(header, "SQLite format 3", 16) != 0) return std::nullopt;
  const int writeVersion = header[18], readVersion = header[19];
  if (writeVersion < 1 || writeVersion > 2 || readVersion < 1 || readVersion > 2)
    return "unsupported file format version " + std::to_string(writeVersion) + "/" +
           std::to_string(readVersion);
  const std::uint32_t schemaFormat = std::uint32_t(header[44]) << 24 |
                                     std::uint32_t(header[45]) << 16 |
                                     std::uint32_t(header[46]) << 8 | header[47];
  if (schemaFormat > 4) return "unsupported schema format " + std::to_string(schemaFormat);
  return std::nullopt;
}

// Runs inside a transaction: verifies the file and reads every row. A new file (no schema
// yet) sets empty and reads nothing.
Status CheckAndRead(sqlite3* db, ValueMap& rows, bool& empty) {
  empty = false;
  {
    Stmt check;
    if (Status s = Prepare(db, "PRAGMA quick_check", check); !s.ok()) return s;
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return Failure(db, rc, "integrity check");
    const std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") return Unreadable("integrity check: " + verdict);
  }

  int applicationId = 0, version = 0, objects = 0;
  if (Status s = QueryInt(db, "PRAGMA application_id", applicationId); !s.ok()) return s;
  if (Status s = QueryInt(db, "PRAGMA user_version", version); !s.ok()) return s;
  if (Status s = QueryInt(db, "SELECT count(*) FROM sqlite_master", objects); !s.ok()) return s;

  if (applicationId == 0 && objects == 0) {
    empty = true;
    return {};
  }
  if (applicationId != kApplicationId) return Unreadable("not a settings file of this game");
  if (version != kSchemaVersion)
    return Unreadable("unknown settings format version " + std::to_string(version));

  // Exactly the table we create and its key index: another shape reads but fails later.
  int ours = 0;
  if (Status s = QueryInt(db,
                          "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND"
                          " name = 'settings' AND sql = ?1",
                          ours, kCreateSchema);
      !s.ok())
    return s;
  if (ours != 1 || objects != 2) return Unreadable("the settings table has another shape");

  Stmt select;
  if (Status s = Prepare(db, "SELECT key, value FROM settings", select); !s.ok()) return s;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    std::string key = ColumnText(select.get(), 0);
    switch (sqlite3_column_type(select.get(), 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(select.get(), 1);
        rows.insert_or_assign(std::move(key),
                              static_cast<int>(std::clamp<sqlite3_int64>(v, INT_MIN, INT_MAX)));
        break;
      }
      case SQLITE_FLOAT:
        rows.insert_or_assign(std::move(key),
                              static_cast<float>(sqlite3_column_double(select.get(), 1)));
        break;
      case SQLITE_TEXT:
        rows.insert_or_assign(std::move(key), ColumnText(select.get(), 1));
        break;
      case SQLITE_NULL:
        rows.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
        break;
      default:
        break;  // the table's CHECK keeps blobs out
    }
  }
  return rc == SQLITE_DONE ? Status{} : Failure(db, rc, "reading settings");
}

// CheckAndRead in a transaction of the given kind.
Status ReadIn(sqlite3* db, const char* begin, ValueMap& rows, bool& empty) {
  if (Status s = Exec(db, begin); !s.ok()) return s;
  Status s = CheckAndRead(db, rows, empty);
  if (s.ok()) s = Exec(db, "COMMIT");
  if (!s.ok()) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return s;
}

Status CreateSchema(sqlite3* db) {
  if (Status s = Exec(db, kCreateSchema); !s.ok()) return s;
  const std::string stamp = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                            "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
  return Exec(db, stamp.c_str());
}

// Opens name with flags and reads it. writable tells whether the connection may write
// (SQLite opens a read-only file read-only even when asked for more).
Status OpenAndRead(const std::string& name, int flags, int waitMs, Db& out, ValueMap& rows,
                   bool& writable) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  Db db(raw, CloseDb);
  if (rc != SQLITE_OK) return Failure(raw, rc);
  sqlite3_busy_timeout(raw, waitMs);
  writable = sqlite3_db_readonly(raw, "main") == 0;

  if (writable) {
    if (Status s = Exec(raw, "PRAGMA synchronous = FULL"); !s.ok()) return s;
  }
  // Reading takes no write lock, so a file another process is writing still loads. Nothing
  // is written before the file has been found to be ours, so a file moved aside keeps its
  // bytes.
  bool empty = false;
  if (Status s = ReadIn(raw, "BEGIN", rows, empty); !s.ok()) return s;
  if (empty && writable) {
    // IMMEDIATE so that two processes creating the same new file take turns; the second
    // finds the first one's table.
    if (Status s = Exec(raw, "BEGIN IMMEDIATE"); !s.ok()) return s;
    Status s = CheckAndRead(raw, rows, empty);
    if (s.ok() && empty) s = CreateSchema(raw);
    if (s.ok()) s = Exec(raw, "COMMIT");
    if (!s.ok()) {
      sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
      return s;
    }
  }
  if (writable) {
    // Where the mode is unavailable, or another process holds the file just now, the old
    // mode stays and still works.
    const std::string mode = std::string("PRAGMA journal_mode = ") + JournalMode();
    sqlite3_exec(raw, mode.c_str(), nullptr, nullptr, nullptr);
  }
  out = std::move(db);
  return {};
}

// A URI naming the file as unchanging: SQLite then reads it without the shared-memory file
// that a WAL file needs beside it, which a read-only folder cannot hold.
std::string ImmutableUri(const fs::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : fs::absolute(file).string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += char(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

// Reads a file the game may not write: through the usual locks where SQLite can, else as
// an unchanging file.
Status OpenReadOnly(const fs::path& file, int waitMs, Db& out, ValueMap& rows) {
  bool writable = false;
  Status s = OpenAndRead(file.string(), SQLITE_OPEN_READONLY, waitMs, out, rows, writable);
  if (s.outcome != Outcome::Failed) return s;
  rows.clear();
  return OpenAndRead(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, waitMs, out,
                     rows, writable);
}

bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  // The strings outlive the step; bindings are cleared right after it.
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int BindValue(sqlite3_stmt* stmt, int index, const StoredValue& value) {
  if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(stmt, index, *i);
  if (const float* f = std::get_if<float>(&value))
    return std::isnan(*f) ? sqlite3_bind_null(stmt, index)
                          : sqlite3_bind_double(stmt, index, static_cast<double>(*f));
  return BindText(stmt, index, std::get<std::string>(value));
}

Status StepOnce(sqlite3* db, sqlite3_stmt* stmt, int bindRc, std::string_view what) {
  int rc = bindRc;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  Status s = rc == SQLITE_OK ? Status{} : Failure(db, rc, what);  // before reset clears it
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return s;
}

Status WriteInTransaction(sqlite3* db, const ValueMap& values,
                          const std::set<std::string, std::less<>>& dirty, bool clearAll) {
  if (clearAll) {
    if (Status s = Exec(db, "DELETE FROM settings"); !s.ok()) return s;
  }
  Stmt upsert, erase;
  if (Status s =
          Prepare(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", upsert);
      !s.ok())
    return s;
  if (Status s = Prepare(db, "DELETE FROM settings WHERE key = ?1", erase); !s.ok()) return s;

  for (const std::string& key : dirty) {
    const auto it = values.find(key);
    Status s;
    if (it == values.end()) {
      s = StepOnce(db, erase.get(), BindText(erase.get(), 1, key), "deleting a setting");
    } else {
      int rc = BindText(upsert.get(), 1, key);
      if (rc == SQLITE_OK) rc = BindValue(upsert.get(), 2, it->second);
      s = StepOnce(db, upsert.get(), rc, "writing a setting");
    }
    if (!s.ok()) return s;
  }
  return {};
}

Status WriteChanges(sqlite3* db, const ValueMap& values,
                    const std::set<std::string, std::less<>>& dirty, bool clearAll) {
  if (Status s = Exec(db, "BEGIN IMMEDIATE"); !s.ok()) return s;
  Status s = WriteInTransaction(db, values, dirty, clearAll);
  if (s.ok()) s = Exec(db, "COMMIT");
  if (!s.ok()) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return s;
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  const size_t n = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return std::string(text, n);
}

std::string Quoted(const fs::path& path) {
  // Appended piece by piece: g++ 12 at -O3 warns falsely on "'" + string.
  std::string out = "'";
  out += path.string();
  out += '\'';
  return out;
}

}  // namespace

void SettingsStore::DbCloser::operator()(sqlite3* db) const { CloseDb(db); }

SettingsStore::SettingsStore(fs::path file, bool inMemory, WarningSink warn)
    : file_(std::move(file)), inMemory_(inMemory), warn_(std::move(warn)) {}

SettingsStore::~SettingsStore() {
  if (!saveFailed_ || readOnly_) return;
  if (!db_ && !Connect(kShutdownWaitMs)) return;
  if (readOnly_) return;
  sqlite3_busy_timeout(db_.get(), kShutdownWaitMs);
  const Status s = WriteChanges(db_.get(), values_, dirty_, clearPending_);
  if (!s.ok())
    Warn("settings: the last changes could not be saved to " + Quoted(file_) + " (" +
         s.message + ")");
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& file, WarningSink warn) {
  std::unique_ptr<SettingsStore> store(new SettingsStore(file, false, std::move(warn)));
  store->Connect(kBusyWaitMs);
  return store;
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
  std::unique_ptr<SettingsStore> store(new SettingsStore({}, true, nullptr));
  store->Connect(kBusyWaitMs);
  return store;
}

void SettingsStore::Warn(const std::string& line) const {
  if (warn_)
    warn_(line);
  else
    std::cerr << "warning: " << line << '\n';
}

void SettingsStore::WarnOnce(const std::string& line) {
  if (warned_) return;
  warned_ = true;
  Warn(line);
}

bool SettingsStore::Connect(int waitMs) {
  Db db(nullptr, CloseDb);
  ValueMap rows;
  bool writable = true;
  Status s;
  if (inMemory_) {
    s = OpenAndRead(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, waitMs, db, rows,
                    writable);
  } else {
    if (file_.has_parent_path()) {
      std::error_code ec;
      fs::create_directories(file_.parent_path(), ec);
      if (ec) {
        loaded_ = loaded_ || !IsFile(file_);
        WarnOnce("settings: cannot create the folder " + Quoted(file_.parent_path()) + " (" +
                 ec.message() + "); settings stay in memory until a save succeeds");
        return false;
      }
    }
    // A file that cannot be used and cannot be moved holds nothing to wait for.
    if (const std::optional<std::string> problem = HeaderProblem(file_)) {
      if (!MoveAside(*problem)) return !(loaded_ = true);
    }
    const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    const bool folderWritable = ::access(folder.c_str(), W_OK) == 0;
    s = {Outcome::Failed, "the folder is read-only"};
    if (folderWritable) {
      s = OpenAndRead(file_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, waitMs, db,
                      rows, writable);
      if (s.outcome == Outcome::Unreadable) {
        db.reset();
        if (!MoveAside(s.message)) return !(loaded_ = true);
        rows.clear();
        s = OpenAndRead(file_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, waitMs, db,
                        rows, writable);
      }
    }
    if (s.outcome == Outcome::Failed && IsFile(file_)) {
      db.reset();
      rows.clear();
      s = OpenReadOnly(file_, waitMs, db, rows);
      writable = false;
      if (s.outcome == Outcome::Unreadable) {
        db.reset();
        MoveAside(s.message);  // fails in a read-only folder, and says so
        return !(loaded_ = true);
      }
    }
  }
  if (!s.ok()) {
    loaded_ = loaded_ || !IsFile(file_);
    if (s.outcome == Outcome::Busy && !loaded_)
      WarnOnce("settings: " + Quoted(file_) + " is busy (" + s.message +
               "); it is read as soon as it is free, and nothing is written to it before that");
    else
      WarnOnce("settings: cannot open " + Quoted(file_) + " (" + s.message +
               "); settings stay in memory until a save succeeds");
    return false;
  }

  Merge(std::move(rows));
  db_.reset(db.release());
  loaded_ = true;
  warned_ = false;
  readOnly_ = !writable;
  if (readOnly_)
    WarnOnce("settings: " + Quoted(file_) +
             " can be read but not written; progress is loaded but will not be saved");
  return true;
}

void SettingsStore::Merge(ValueMap rows) {
  // DeleteAll() before the file was read: the player cleared everything.
  if (!clearPending_) {
    for (auto& [key, value] : rows) {
      // Keys changed here since (a late connect after a failed open) win over the file,
      // except defaults that were never the player's.
      const auto provisional = provisional_.find(key);
      if (provisional != provisional_.end()) {
        provisional_.erase(provisional);
        dirty_.erase(key);
      } else if (dirty_.find(key) != dirty_.end()) {
        continue;
      }
      values_.insert_or_assign(key, std::move(value));
    }
  }
  provisional_.clear();  // defaults the file does not hold are written as ordinary changes
}

bool SettingsStore::MoveAside(const std::string& reason) {
  const std::string base = file_.filename().string() + ".corrupt-" + TimeStamp();
  fs::path aside = file_;
  aside.replace_filename(base);
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n)
    aside.replace_filename(base + "-" + std::to_string(n));

  fs::rename(file_, aside, ec);
  if (ec) {
    WarnOnce("settings: " + Quoted(file_) + " is not a readable settings store (" + reason +
             ") and could not be moved to " + Quoted(aside) + " (" + ec.message() +
             "); settings stay in memory");
    return false;
  }
  // A journal left beside the bad file would be replayed into the fresh one.
  for (const char* suffix : {"-wal", "-journal"}) {
    fs::path side = file_;
    side += suffix;
    fs::path sideAside = aside;
    sideAside += suffix;
    if (fs::exists(side, ec)) fs::rename(side, sideAside, ec);
  }
  fs::path shm = file_;
  shm += "-shm";
  fs::remove(shm, ec);

  Warn("settings: " + Quoted(file_) + " is not a readable settings store (" + reason +
       "); moved it to " + Quoted(aside) + " and starting from defaults");
  return true;
}

void SettingsStore::Retry() {
  if (!loaded_) Connect(0);
}

void SettingsStore::Save() {
  if (dirty_.empty() && !clearPending_) return;
  saveFailed_ = true;  // until the changes are written
  if (!db_ && !Connect(kBusyWaitMs)) return;
  if (readOnly_) return;  // said once at open

  Status s = WriteChanges(db_.get(), values_, dirty_, clearPending_);
  if (s.outcome == Outcome::Unreadable && !inMemory_) {
    // The file went bad while we ran: memory holds everything, so rewrite it all.
    db_.reset();
    if (!MoveAside(s.message)) return;
    for (const auto& entry : values_) dirty_.insert(entry.first);
    if (!Connect(kBusyWaitMs)) return;
    s = WriteChanges(db_.get(), values_, dirty_, clearPending_);
  }
  if (!s.ok()) {
    WarnOnce("settings: saving to " + Quoted(file_) + " failed (" + s.message +
             "); the changes are kept and retried on the next save");
    return;
  }
  dirty_.clear();
  clearPending_ = false;
  saveFailed_ = false;
  warned_ = false;
}

int SettingsStore::GetInt(std::string_view key, int fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  }
  return std::string(fallback);
}

void SettingsStore::Set(std::string_view key, Value value) {
  const auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void SettingsStore::SetInt(std::string_view key, int value) { Set(key, value); }
void SettingsStore::SetDefaultInt(std::string_view key, int value) {
  Set(key, value);
  if (!loaded_ && provisional_.find(key) == provisional_.end()) provisional_.emplace(key);
}
void SettingsStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void SettingsStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

bool SettingsStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  provisional_.erase(std::string(key));
  // Marked even when absent here: another process may have written the key since we loaded.
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void SettingsStore::DeleteAll() {
  values_.clear();
  dirty_.clear();
  provisional_.clear();
  clearPending_ = true;
}

fs::path DefaultDataDir() {
  // Relative values of XDG_DATA_HOME are to be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "hexpop";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "hexpop";
  return fs::path(".") / "hexpop-data";
}

}  // namespace hp
