#include "platform/settings_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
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
constexpr int kBusyTimeoutMs = 2000;

// NaN is written as NULL because SQLite turns a NaN real into NULL anyway.
constexpr const char* kCreateSchema =
    "CREATE TABLE settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value CHECK (typeof(value) IN ('integer', 'real', 'text', 'null')))";

enum class Outcome { Ok, Unreadable, Failed };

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

// Only these mean the file itself is bad; busy, read-only, full disk and the like are
// conditions of the moment and must never cost the player the file.
bool IsUnreadableCode(int rc) {
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

Status Failure(sqlite3* db, int rc, std::string_view what = {}) {
  std::string message(what);
  if (!message.empty()) message += ": ";
  message += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return {IsUnreadableCode(rc) ? Outcome::Unreadable : Outcome::Failed, std::move(message)};
}

Status Unreadable(std::string message) { return {Outcome::Unreadable, std::move(message)}; }

Status Exec(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Status{} : Failure(db, rc);
}

Status Prepare(sqlite3* db, const char* sql, Stmt& out, int* rcOut = nullptr) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  out.reset(raw);
  if (rcOut) *rcOut = rc;
  return rc == SQLITE_OK ? Status{} : Failure(db, rc);
}

Status QueryInt(sqlite3* db, const char* sql, int& out) {
  Stmt stmt;
  if (Status s = Prepare(db, sql, stmt); !s.ok()) return s;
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

// Runs inside the opening transaction: verifies the file, creates the table in a new file
// and reads every row.
Status CheckAndRead(sqlite3* db, ValueMap& rows) {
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
    if (Status s = Exec(db, kCreateSchema); !s.ok()) return s;
    const std::string stamp = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
    return Exec(db, stamp.c_str());
  }
  if (applicationId != kApplicationId) return Unreadable("not a settings file of this game");
  if (version != kSchemaVersion)
    return Unreadable("unknown settings format version " + std::to_string(version));

  Stmt select;
  int prepareRc = SQLITE_OK;
  if (Status s = Prepare(db, "SELECT key, value FROM settings", select, &prepareRc); !s.ok())
    return prepareRc == SQLITE_ERROR ? Unreadable(s.message) : s;  // table missing or reshaped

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

Status OpenAndRead(const std::string& name, Db& out, ValueMap& rows) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Db db(raw, CloseDb);
  if (rc != SQLITE_OK) return Failure(raw, rc);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);

  if (Status s = Exec(raw, "PRAGMA synchronous = FULL"); !s.ok()) return s;

  // Nothing is written before the file has been found to be ours, so a file moved aside
  // keeps its bytes. IMMEDIATE so that two processes creating the same new file take turns.
  if (Status s = Exec(raw, "BEGIN IMMEDIATE"); !s.ok()) return s;
  Status s = CheckAndRead(raw, rows);
  if (s.ok()) s = Exec(raw, "COMMIT");
  if (!s.ok()) {
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    return s;
  }
  // WAL lets two processes share the file without blocking each other's reads. Where it is
  // unavailable, or another process holds the file just now, the old mode stays and still works.
  // A browser page is one process and copies the folder to its storage after each save, where
  // one file is better than WAL's three.
#ifdef __EMSCRIPTEN__
  sqlite3_exec(raw, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
#else
  sqlite3_exec(raw, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
#endif
  out = std::move(db);
  return {};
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

SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& file, WarningSink warn) {
  std::unique_ptr<SettingsStore> store(new SettingsStore(file, false, std::move(warn)));
  store->Connect();
  return store;
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
  std::unique_ptr<SettingsStore> store(new SettingsStore({}, true, nullptr));
  store->Connect();
  return store;
}

void SettingsStore::Warn(const std::string& line) const {
  if (warn_)
    warn_(line);
  else
    std::cerr << "warning: " << line << '\n';
}

bool SettingsStore::Connect() {
  if (!inMemory_ && file_.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    if (ec) {
      Warn("settings: cannot create the folder " + Quoted(file_.parent_path()) + " (" +
           ec.message() + "); settings stay in memory until a save succeeds");
      return false;
    }
  }
  const std::string name = inMemory_ ? ":memory:" : file_.string();

  Db db(nullptr, CloseDb);
  ValueMap rows;
  Status s = OpenAndRead(name, db, rows);
  if (s.outcome == Outcome::Unreadable && !inMemory_) {
    db.reset();
    if (!MoveAside(s.message)) return false;
    rows.clear();
    s = OpenAndRead(name, db, rows);
  }
  if (!s.ok()) {
    Warn("settings: cannot open " + Quoted(file_) + " (" + s.message +
         "); settings stay in memory until a save succeeds");
    return false;
  }

  // Keys changed here since (a late connect after a failed open) win over the file.
  if (!clearPending_) {
    for (auto& [key, value] : rows)
      if (dirty_.find(key) == dirty_.end()) values_.insert_or_assign(key, std::move(value));
  }
  db_.reset(db.release());
  return true;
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
    Warn("settings: " + Quoted(file_) + " is not a readable settings store (" + reason +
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

void SettingsStore::Save() {
  if (dirty_.empty() && !clearPending_) return;
  if (!db_ && !Connect()) return;

  Status s = WriteChanges(db_.get(), values_, dirty_, clearPending_);
  if (s.outcome == Outcome::Unreadable && !inMemory_) {
    // The file went bad while we ran: memory holds everything, so rewrite it all.
    db_.reset();
    if (!MoveAside(s.message)) return;
    for (const auto& entry : values_) dirty_.insert(entry.first);
    if (!Connect()) return;
    s = WriteChanges(db_.get(), values_, dirty_, clearPending_);
  }
  if (!s.ok()) {
    Warn("settings: saving to " + Quoted(file_) + " failed (" + s.message +
         "); the changes are kept and retried on the next save");
    return;
  }
  dirty_.clear();
  clearPending_ = false;
  if (onSaved_ && !inMemory_) onSaved_();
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
  // Marked even when absent here: another process may have written the key since we loaded.
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void SettingsStore::DeleteAll() {
  values_.clear();
  dirty_.clear();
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
