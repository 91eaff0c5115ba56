#pragma once

// The player's stored settings: typed int / float / text values under text keys, kept in
// memory and written to an SQLite file on Save().
//
// Nothing here throws or stops the game. A file that is not a readable store is moved
// aside (kept for inspection) and play starts from defaults; a Save that fails keeps the
// changes pending and tries again on the next Save. Problems are reported through the
// warning sink, one line each.
//
// Save() writes only the keys changed since the last successful Save, in one transaction,
// so a crash mid-save leaves the previous state and two processes sharing a file keep each
// other's keys. Single-threaded: call from the main loop only.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace hp {

class SettingsStore {
 public:
  using WarningSink = std::function<void(const std::string&)>;

  // Never fails: problems are warned about and the store runs from memory as needed.
  // An empty sink sends warnings to stderr.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file, WarningSink warn);
  // Backed by a private in-memory database; File() is empty and warnings go to stderr.
  static std::unique_ptr<SettingsStore> InMemory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // A key holding another type reads as the fallback.
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;

  // Changes memory only; a key's type follows its last Set.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  void Save();
  // Called after every Save that wrote changes to the file (a browser copies it to storage).
  void SetSavedHook(std::function<void()> hook) { onSaved_ = std::move(hook); }

  const std::filesystem::path& File() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };

  SettingsStore(std::filesystem::path file, bool inMemory, WarningSink warn);

  void Set(std::string_view key, Value value);
  // Opens, checks and loads the file, moving an unreadable one aside; false (warned) when
  // the store has to run from memory for now.
  bool Connect();
  bool MoveAside(const std::string& reason);
  void Warn(const std::string& line) const;

  std::filesystem::path file_;
  bool inMemory_;
  WarningSink warn_;
  std::unique_ptr<sqlite3, DbCloser> db_;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> dirty_;  // changed or deleted since the last Save
  bool clearPending_ = false;                 // DeleteAll() not yet written
  std::function<void()> onSaved_;
};

// Where the game keeps its files: $XDG_DATA_HOME/hexpop, else $HOME/.local/share/hexpop,
// else ./hexpop-data.
std::filesystem::path DefaultDataDir();

}  // namespace hp
