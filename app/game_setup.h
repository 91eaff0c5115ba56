#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine.h"

namespace hp {

// The assets folder: the one given, else next to the program, else the source tree's.
std::filesystem::path FindAssetsDir(const std::filesystem::path& given);

// Checks that level N exists and reads cleanly; the message names the file and line.
std::optional<std::string> CheckLevel(Engine& engine, int level);

// The level a run opens from the stored "OpenLevel": that one when it reads, else the first
// that does, stored as the open level, with a warning that says why. No level (and the
// reason in warning) when none reads.
struct StoredLevel {
  std::optional<int> level;
  std::string warning;
};
StoredLevel SettleStoredLevel(Engine& engine);

// Registers the game with an engine, loads its texts and sets the level to open; a
// language code (checked against the game's languages by the caller) is fixed for the run.
void PrepareGame(Engine& engine, std::optional<int> level, const std::string& language = {});

}  // namespace hp
