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

// Registers the game with an engine and sets the level to open.
void PrepareGame(Engine& engine, std::optional<int> level);

}  // namespace hp
