// What the settings store costs the frame that calls it: a save, a save that finds the file
// busy, a retry of a file held at start-up, and the load at start-up.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory for one benchmark. The process id and the name keep runs and benchmarks
// apart, and it is emptied first because a killed run leaves its files behind. Declared first in
// each benchmark, it is destroyed last, after the connections to its file are closed.
struct BenchFile {
  explicit BenchFile(const char* name)
      : dir(fs::temp_directory_path() / ("hexpop-bench-" + std::to_string(::getpid()) + name)) {
    fs::remove_all(dir);
  }
  ~BenchFile() { fs::remove_all(dir); }
  fs::path file() const { return dir / "settings.db"; }
  fs::path dir;
};

void Fill(const fs::path& file, int keys, const char* journal) {
  auto store = hp::SettingsStore::Open(file, {});
  for (int i = 0; i < keys; ++i) store->SetInt("Level." + std::to_string(i) + ".StarsCount", i % 4);
  store->Save();
  // Closed before the mode changes: SQLite cannot take a file out of WAL while another connection
  // has it open.
  store.reset();
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, (std::string("PRAGMA journal_mode = ") + journal).c_str(), nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
}

// Another connection writing the file for as long as it lives.
struct Holder {
  explicit Holder(const fs::path& file) {
    sqlite3_open(file.c_str(), &db);
    // Under "DELETE" this lock keeps readers out as well as writers; under "WAL" others can still
    // read. The two benchmarks below that use a Holder rely on that difference.
    sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  ~Holder() {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  sqlite3* db = nullptr;
};

void BM_SaveOneChange(benchmark::State& state) {
  BenchFile f("save");
  auto store = hp::SettingsStore::Open(f.file(), {});
  int gems = 0;
  for (auto _ : state) {
    // A new value each pass, so the save has a change to write.
    store->SetInt("Gems", ++gems);
    store->Save();
  }
}
BENCHMARK(BM_SaveOneChange)->Unit(benchmark::kMillisecond);

void BM_SaveWhileAnotherProcessWrites(benchmark::State& state) {
  BenchFile f("busy");
  Fill(f.file(), 10, "WAL");
  // Opened before the holder takes its lock, so the load succeeds and only the saves meet it.
  auto store = hp::SettingsStore::Open(f.file(), [](const std::string&) {});
  Holder holder(f.file());
  int gems = 0;
  for (auto _ : state) {
    store->SetInt("Gems", ++gems);
    store->Save();  // put off: the holder keeps the write lock
  }
}
BENCHMARK(BM_SaveWhileAnotherProcessWrites)->Unit(benchmark::kMillisecond);

void BM_RetryWhileHeldAtStartUp(benchmark::State& state) {
  BenchFile f("retry");
  Fill(f.file(), 10, "DELETE");
  Holder holder(f.file());
  // The reverse order here: the lock is already held, so the load itself is put off.
  auto store = hp::SettingsStore::Open(f.file(), [](const std::string&) {});
  if (!store->Pending()) state.SkipWithError("the file was not held");
  for (auto _ : state) store->Retry();
}
BENCHMARK(BM_RetryWhileHeldAtStartUp)->Unit(benchmark::kMicrosecond);

void BM_OpenAndLoad(benchmark::State& state) {
  BenchFile f("open");
  Fill(f.file(), int(state.range(0)), "WAL");
  for (auto _ : state) {
    // The store also closes inside the loop, so the time covers open, load and close.
    auto store = hp::SettingsStore::Open(f.file(), {});
    benchmark::DoNotOptimize(store->GetInt("Level.1.StarsCount"));
  }
}
BENCHMARK(BM_OpenAndLoad)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
