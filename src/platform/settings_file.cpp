#include "platform/settings_file.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <utility>

namespace fs = std::filesystem;

namespace hp::settings_file {
namespace {

// Marks the file as ours in its header, so another program's database is not mistaken for
// a settings store.
constexpr int kApplicationId = 0x68657870;  // "hexp"
constexpr int kSchemaVersion = 1;

// NaN is written as NULL because SQLite turns a NaN real into NULL anyway.
constexpr const char* kCreateSchema =
    "CREATE TABLE settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value CHECK (typeof(value) IN ('integer', 'real', 'text', 'null')))";

// WAL lets two processes share the file without blocking each other's reads. A browser page
// is one process and copies the folder to its storage after each save, where one file is
// better than WAL's three.
const char* JournalMode() {
#ifdef __EMSCRIPTEN__
  return "DELETE";
#else
  return "WAL";
#endif
}

struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Busy and locked are conditions of the moment; read-only, full disk and the like are the
// device's, and must never cost the player the file. Only codes that say the file itself is
// damaged or foreign make it unreadable, and so moved aside: a plain error can come from a
// stale view of a healthy file (its schema changed by another connection). The schema and
// format checks give their own verdicts.
Outcome Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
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

  // The file is judged by its table, which must be exactly the one we create (another shape
  // reads but fails later), and by reading it below. Other objects beside it (an index, a
  // view, a trigger, the statistics of ANALYZE) do not make it unreadable: a trigger that
  // gets in the way of a write fails that save, which keeps its changes for the next.
  int ours = 0;
  if (Status s = QueryInt(db,
                          "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND"
                          " name = 'settings' AND sql = ?1",
                          ours, kCreateSchema);
      !s.ok())
    return s;
  if (ours != 1) return Unreadable("the settings table has another shape");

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

int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  // The strings outlive the step; bindings are cleared right after it.
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int BindValue(sqlite3_stmt* stmt, int index, const Value& value) {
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

Status WriteInTransaction(sqlite3* db, const ValueMap& values, const KeySet& dirty, bool clearAll) {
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

}  // namespace

void DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SetBusyWait(sqlite3* db, int waitMs) { sqlite3_busy_timeout(db, waitMs); }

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

// Opens name with flags and reads it. writable tells whether the connection may write
// (SQLite opens a read-only file read-only even when asked for more).
Status OpenAndRead(const std::string& name, int flags, int waitMs, Db& out, ValueMap& rows,
                   bool& writable) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  Db db(raw);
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

namespace {

bool HasLog(const fs::path& file) {
  fs::path log = file;
  log += "-wal";
  std::error_code ec;
  return fs::is_regular_file(log, ec) && fs::file_size(log, ec) > 0;
}

// Read as an unchanging file, SQLite leaves out what the WAL file beside it holds: the last
// saves of a run that ended without folding it back in. A copy of the two in a private
// folder, which can hold the shared memory the WAL needs, reads whole.
Status ReadThroughCopy(const fs::path& file, int waitMs, ValueMap& rows) {
  std::error_code ec;
  std::string folder = (fs::temp_directory_path(ec) / "hexpop-settings-XXXXXX").string();
  if (ec || !::mkdtemp(folder.data())) return {Outcome::Failed, "no private folder to read it in"};
  const fs::path copy = fs::path(folder) / "settings.db";
  fs::copy_file(file, copy, ec);
  if (!ec) fs::copy_file(fs::path(file.string() + "-wal"), fs::path(copy.string() + "-wal"), ec);
  Status s{Outcome::Failed, ec ? "cannot copy it: " + ec.message() : std::string()};
  if (!ec) {
    Db db;
    bool writable = false;
    s = OpenAndRead(copy.string(), SQLITE_OPEN_READWRITE, waitMs, db, rows, writable);
  }
  fs::remove_all(folder, ec);
  return s;
}

}  // namespace

// Reads a file the game may not write: through the usual locks where SQLite can, else as
// an unchanging file together with its WAL.
Status OpenReadOnly(const fs::path& file, int waitMs, Db& out, ValueMap& rows) {
  bool writable = false;
  Status s = OpenAndRead(file.string(), SQLITE_OPEN_READONLY, waitMs, out, rows, writable);
  if (s.outcome != Outcome::Failed) return s;
  rows.clear();
  s = OpenAndRead(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, waitMs, out, rows, writable);
  if (!s.ok() || !HasLog(file)) return s;
  ValueMap whole;
  const Status copied = ReadThroughCopy(file, waitMs, whole);
  if (copied.ok()) {
    rows = std::move(whole);
    return s;
  }
  // The main file's values stand; the warning says what is missing.
  return {Outcome::Ok, "the saves in its write-ahead log were not read (" + copied.message + ")"};
}

Status WriteChanges(sqlite3* db, const ValueMap& values, const KeySet& dirty, bool clearAll) {
  if (Status s = Exec(db, "BEGIN IMMEDIATE"); !s.ok()) return s;
  Status s = WriteInTransaction(db, values, dirty, clearAll);
  if (s.ok()) s = Exec(db, "COMMIT");
  if (!s.ok()) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return s;
}

}  // namespace hp::settings_file
