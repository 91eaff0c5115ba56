#pragma once

// The SQLite file behind the settings store: whether a file is one the game can use,
// reading it whole, and writing changes in one transaction. What to do about a busy,
// unusable or read-only file is the store's decision, not this file's.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace hp::settings_file {

using Value = std::variant<int, float, std::string>;
using ValueMap = std::map<std::string, Value, std::less<>>;
using KeySet = std::set<std::string, std::less<>>;

enum class Outcome {
  Ok,
  Unreadable,  // not a file the game can use: its format, schema or bytes are wrong
  Busy,        // another connection holds it just now
  Failed,      // the device's trouble (read-only, full, missing): the file may be fine
};

struct Status {
  Outcome outcome = Outcome::Ok;
  std::string message;
  bool ok() const { return outcome == Outcome::Ok; }
};

struct DbCloser {
  void operator()(sqlite3* db) const;
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// A header SQLite would open read-only or fail on only later; nothing when it looks usable
// (or is too short to tell, which SQLite then decides).
std::optional<std::string> HeaderProblem(const std::filesystem::path& file);

// Opens name (a path, ":memory:" or, with SQLITE_OPEN_URI in flags, a URI) and reads every
// row without a write lock; a new, empty file gets the table. writable tells whether the
// connection may write: SQLite opens a read-only file read-only even when asked for more.
// Waits at most waitMs for a busy file.
Status OpenAndRead(const std::string& name, int flags, int waitMs, Db& out, ValueMap& rows,
                   bool& writable);
// Reads a file the game may not write, also where a WAL file's shared memory cannot be made.
// Succeeds with a message when what its WAL holds could not be read.
Status OpenReadOnly(const std::filesystem::path& file, int waitMs, Db& out, ValueMap& rows);

// Writes the dirty keys (absent from values: deleted), after clearing the table when
// clearAll, in one transaction.
Status WriteChanges(sqlite3* db, const ValueMap& values, const KeySet& dirty, bool clearAll);

void SetBusyWait(sqlite3* db, int waitMs);

}  // namespace hp::settings_file
