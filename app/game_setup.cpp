/*
 * Finds the assets folder, settles which level can be opened and readies an engine for its first
 * scene. A level counts as readable when its file both loads and parses, and that one check serves
 * the level asked for as well as the search for a substitute. The chosen level passes to the
 * scenes through the stored "OpenLevel" setting.
 */
#include "game_setup.h"

#include <system_error>

#include "level/level_data.h"
#include "level/level_fallback.h"
#include "scenes/project.h"

namespace hp {

std::filesystem::path FindAssetsDir(const std::filesystem::path& given) {
  if (!given.empty()) return given;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For a program at /opt/game/bin/run this tries /opt/game/bin/assets, then /opt/game/assets. A
    // folder without a "Levels" directory inside is passed over.
    for (const auto& candidate : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"})
      if (std::filesystem::is_directory(candidate / "Levels", ec)) return candidate;
  }
  return HEXPOP_SOURCE_ASSETS;
}

std::optional<std::string> CheckLevel(Engine& engine, int level) {
  const TextRead file = ReadLevelFile(engine, level);
  if (!file.text) return file.error;
  // The scene reads the same file again before play, so what this read leaves in the
  // level settings is overwritten; its own random source keeps the game's untouched.
  LevelFileFields fields;
  Random scratch(0);
  if (auto error = ProcessGameDataFromString(*file.text, level, fields, scratch)) return error->message;
  return std::nullopt;
}

StoredLevel SettleStoredLevel(Engine& engine) {
  SettingsStore& store = engine.settings();
  const int stored = store.GetInt("OpenLevel");
  const int wanted = stored == 0 ? 1 : stored;
  const std::optional<std::string> problem = CheckLevel(engine, wanted);
  if (!problem) return {wanted, {}};
  // CheckLevel returns a message on failure, so the negation makes the predicate true for a
  // readable level.
  const std::optional<int> fallback = FallbackLevel(wanted, [&engine](int n) { return !CheckLevel(engine, n); });
  if (!fallback) return {std::nullopt, *problem + "; no other level can be read either"};
  store.SetInt("OpenLevel", *fallback);
  store.Save();
  return {fallback, *problem + "; opening level " + std::to_string(*fallback) + " instead"};
}

void PrepareGame(Engine& engine, std::optional<int> level, const std::string& language) {
  RegisterProject(engine);
  engine.localization().LoadDirectory(engine.assetsDir() / "lang");
  if (!language.empty()) engine.localization().SetPinnedLanguage(language);
  // Without a level the stored one stays as it is.
  if (level) {
    engine.settings().SetInt("OpenLevel", *level);
    engine.settings().Save();
  }
}

}  // namespace hp
