#pragma once

// The player's stored settings: typed int / float / text values under text keys, kept in
// memory and written to an SQLite file on Save().
//
// Nothing here throws or stops the game, and no call during play waits more than a few
// milliseconds (only the destructor may wait longer, see there).
// A file that is not a store this game can use (other format, damaged or foreign schema) is
// moved aside (kept for inspection) and play starts from defaults. A file that exists but is
// busy just now stays pending: its values are read on a later Retry() or Save(), and nothing
// is written to it before that. A file in a folder the game may not write is read and never
// written. A Save that fails keeps the changes pending and tries again on the next Save.
// Each kind of trouble is reported once through the warning sink, not on every save.
//
// Save() writes only the keys changed since the last successful Save, in one transaction,
// so a crash mid-save leaves the previous state and two processes sharing a file keep each
// other's keys. Single-threaded: call from the main loop only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/settings_file.h"

namespace hp {

class SettingsStore {
 public:
  using WarningSink = std::function<void(const std::string&)>;

  // Never fails: problems are warned about and the store runs from memory as needed.
  // An empty sink sends warnings to stderr.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file, WarningSink warn);
  // Backed by a private in-memory database; File() is empty and warnings go to stderr.
  static std::unique_ptr<SettingsStore> InMemory();

  // A Save that failed is tried once more, waiting longer: the game is closing, and those
  // changes were meant to be kept. Changes never saved are dropped.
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
  // A value that is not the player's own (a first-launch default). While the file is still
  // pending it is provisional: never written over the file, and replaced by the file's value
  // when the file is read. Later Sets of a provisional key stay provisional, since they build
  // on the default. Otherwise the same as SetInt.
  void SetDefaultInt(std::string_view key, int value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  void Save();
  // Called after every Save that wrote changes to the file (a browser copies it to storage).
  void SetSavedHook(std::function<void()> hook) { onSaved_ = std::move(hook); }
  // True while the file exists but its values could not be read yet (another process holds
  // it): what Get returns is then not the player's progress.
  bool Pending() const { return !loaded_; }
  // Tries once more, without waiting, to read a pending file. Cheap enough for every frame.
  void Retry();
  // The file can be read but not written (read-only folder or file): saves are skipped.
  bool ReadOnly() const { return readOnly_; }

  const std::filesystem::path& File() const { return file_; }

 private:
  using Value = settings_file::Value;

  SettingsStore(std::filesystem::path file, bool inMemory, WarningSink warn);

  void Set(std::string_view key, Value value);
  // Opens, checks and loads the file, moving an unusable one aside; false (warned once)
  // when the store has to run from memory for now. Waits at most waitMs for a busy file.
  bool Connect(int waitMs);
  // Opens the file, moving an unusable one aside, or only reads it where it cannot be
  // written. Unreadable: nothing of the file can be used, and it has been warned about.
  settings_file::Status OpenFile(int waitMs, settings_file::Db& db, settings_file::ValueMap& rows,
                                 bool& writable);
  bool MoveAside(const std::string& reason);
  void Merge(settings_file::ValueMap rows);
  void Warn(const std::string& line) const;
  // Conditions that may last or come back: each is reported once for the store's life.
  enum class Trouble { Busy, CannotOpen, CannotMove, SaveFailed, ReadOnly };
  void WarnOnce(Trouble trouble, const std::string& line);

  std::filesystem::path file_;
  bool inMemory_;
  WarningSink warn_;
  settings_file::Db db_;
  settings_file::ValueMap values_;
  settings_file::KeySet dirty_;        // changed or deleted since the last Save
  settings_file::KeySet provisional_;  // defaults set before the file was read
  bool clearPending_ = false;          // DeleteAll() not yet written
  bool loaded_ = false;                // the file's values are in memory (or none exist)
  bool readOnly_ = false;
  bool saveFailed_ = false;      // the last Save could not write its changes
  unsigned warnedTroubles_ = 0;  // bit per Trouble already reported
  std::function<void()> onSaved_;
};

// Where the game keeps its files: $XDG_DATA_HOME/hexpop, else $HOME/.local/share/hexpop,
// else ./hexpop-data.
std::filesystem::path DefaultDataDir();

}  // namespace hp
