#include "game_setup.h"

#include <system_error>

#include "level/level_data.h"
#include "scenes/project.h"

namespace hp {

std::filesystem::path FindAssetsDir(const std::filesystem::path& given) {
  if (!given.empty()) return given;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const auto& candidate : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"})
      if (std::filesystem::is_directory(candidate / "Levels", ec)) return candidate;
  }
  return HEXPOP_SOURCE_ASSETS;
}

std::optional<std::string> CheckLevel(Engine& engine, int level) {
  const std::optional<std::string> text = engine.LoadText("Levels/" + std::to_string(level));
  if (!text) return "level " + std::to_string(level) + ": no level file";
  // Read into a scratch copy of the settings: the scene reads the level again.
  LevelFileFields fields;
  if (auto error = ProcessGameDataFromString(*text, level, fields, engine.random())) return error->message;
  return std::nullopt;
}

void PrepareGame(Engine& engine, std::optional<int> level) {
  RegisterProject(engine);
  if (level) {
    engine.settings().SetInt("OpenLevel", *level);
    engine.settings().Save();
  }
}

}  // namespace hp
