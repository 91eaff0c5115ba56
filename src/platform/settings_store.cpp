#include "platform/settings_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace hp {
namespace {

using settings_file::Db;
using settings_file::Outcome;
using settings_file::Status;
using settings_file::ValueMap;

// A frame at 60 Hz lasts 16 ms: a busy file may cost a little of one, never a stall. What
// cannot be done in that time is tried again on the next save.
constexpr int kBusyWaitMs = 4;
// When the game closes there is no frame left to keep smooth.
constexpr int kShutdownWaitMs = 1000;

constexpr int kReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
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

SettingsStore::SettingsStore(fs::path file, bool inMemory, WarningSink warn)
    : file_(std::move(file)), inMemory_(inMemory), warn_(std::move(warn)) {}

SettingsStore::~SettingsStore() {
  if (!saveFailed_ || readOnly_) return;
  if (!db_ && !Connect(kShutdownWaitMs)) {
    // Held by another process to the end: the player must at least be told.
    Warn("settings: the last changes could not be saved to " + Quoted(file_) +
         " (it could not be opened before the game ended); they are lost");
    return;
  }
  if (readOnly_) return;
  settings_file::SetBusyWait(db_.get(), kShutdownWaitMs);
  const Status s = settings_file::WriteChanges(db_.get(), values_, dirty_, clearPending_);
  if (!s.ok())
    Warn("settings: the last changes could not be saved to " + Quoted(file_) + " (" + s.message +
         ")");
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

void SettingsStore::WarnOnce(Trouble trouble, const std::string& line) {
  const unsigned bit = 1u << unsigned(trouble);
  if (warnedTroubles_ & bit) return;
  warnedTroubles_ |= bit;
  Warn(line);
}

Status SettingsStore::OpenFile(int waitMs, Db& db, ValueMap& rows, bool& writable) {
  writable = true;
  if (inMemory_)
    return settings_file::OpenAndRead(":memory:", kReadWrite, waitMs, db, rows, writable);
  if (file_.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    if (ec) return {Outcome::Failed, "cannot create its folder: " + ec.message()};
  }
  // A file that can be neither used nor moved holds nothing to wait for (MoveAside warns).
  const Status unmovable{Outcome::Unreadable, "not moved"};
  if (const std::optional<std::string> problem = settings_file::HeaderProblem(file_)) {
    if (!MoveAside(*problem)) return unmovable;
  }
  const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
  if (::access(folder.c_str(), W_OK) == 0) {
    Status s = settings_file::OpenAndRead(file_.string(), kReadWrite, waitMs, db, rows, writable);
    if (s.outcome == Outcome::Unreadable) {
      db.reset();
      rows.clear();
      if (!MoveAside(s.message)) return unmovable;
      s = settings_file::OpenAndRead(file_.string(), kReadWrite, waitMs, db, rows, writable);
    }
    if (s.outcome != Outcome::Failed || !IsFile(file_)) return s;
    db.reset();
    rows.clear();
  } else if (!IsFile(file_)) {
    return {Outcome::Failed, "the folder is read-only"};
  }
  writable = false;
  const Status s = settings_file::OpenReadOnly(file_, waitMs, db, rows);
  if (s.outcome != Outcome::Unreadable) return s;
  db.reset();
  MoveAside(s.message);  // fails in a read-only folder, and says so
  return unmovable;
}

bool SettingsStore::Connect(int waitMs) {
  Db db;
  ValueMap rows;
  bool writable = true;
  const Status s = OpenFile(waitMs, db, rows, writable);
  if (!s.ok()) {
    loaded_ = loaded_ || s.outcome == Outcome::Unreadable || !IsFile(file_);
    if (s.outcome == Outcome::Unreadable) return false;  // MoveAside has said why
    if (s.outcome == Outcome::Busy && !loaded_)
      WarnOnce(Trouble::Busy, "settings: " + Quoted(file_) + " is busy (" + s.message +
                                  "); it is read as soon as it is free, and nothing is written"
                                  " to it before that");
    else
      WarnOnce(s.outcome == Outcome::Busy ? Trouble::Busy : Trouble::CannotOpen,
               "settings: cannot open " + Quoted(file_) + " (" + s.message +
                   "); settings stay in memory until a save succeeds");
    return false;
  }

  Merge(std::move(rows));
  db_.reset(db.release());
  loaded_ = true;
  readOnly_ = !writable;
  if (readOnly_)
    WarnOnce(Trouble::ReadOnly,
             "settings: " + Quoted(file_) + " can be read but not written; progress is loaded" +
                 (s.message.empty() ? "" : " but for the latest saves: " + s.message) + ", and will not be saved");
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
    WarnOnce(Trouble::ReadOnly, "settings: " + Quoted(file_) +
                                    " is not a readable settings store (" + reason +
                                    ") and could not be moved to " + Quoted(aside) + " (" +
                                    ec.message() + "); settings stay in memory");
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

  // Once the file was read, memory holds all it had: the fresh file must get all of it, not
  // only what changed since the last save.
  if (loaded_)
    for (const auto& entry : values_) dirty_.insert(entry.first);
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

  Status s = settings_file::WriteChanges(db_.get(), values_, dirty_, clearPending_);
  if (s.outcome == Outcome::Unreadable && !inMemory_) {
    // The file went bad while we ran: memory holds everything, so rewrite it all.
    db_.reset();
    if (!MoveAside(s.message)) return;
    if (!Connect(kBusyWaitMs)) return;
    s = settings_file::WriteChanges(db_.get(), values_, dirty_, clearPending_);
  }
  if (!s.ok()) {
    WarnOnce(s.outcome == Outcome::Busy ? Trouble::Busy : Trouble::SaveFailed,
             "settings: saving to " + Quoted(file_) + " failed (" + s.message +
                 "); the changes are kept and retried on the next save");
    // The connection may hold a stale view of the file (its schema changed under it): the
    // retry starts from a fresh one, which keeps the changes made here.
    if (s.outcome == Outcome::Failed && !inMemory_) db_.reset();
    return;
  }
  dirty_.clear();
  clearPending_ = false;
  saveFailed_ = false;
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
