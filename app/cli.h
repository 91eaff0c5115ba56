#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hp {

// What the command line asks for.
struct CommandLine {
  enum class Mode { kWindow, kSimulate, kScreenshot, kBot, kHelp, kVersion };
  Mode mode = Mode::kWindow;
  std::optional<int> level;
  std::string scene = "game";  // where a headless run starts: menu, map or game
  std::filesystem::path shots;
  std::filesystem::path out;
  std::filesystem::path assets;
  std::filesystem::path levels;
  std::filesystem::path dataDir;
  std::filesystem::path font;
  std::string renderer;  // an SDL render driver for the window; empty: chosen by the game
  std::string lang;      // interface language code; empty: the stored choice or the device's
  std::string store;     // the purchase service: empty (none present) or test-ok|test-fail|test-cancel
  std::string ads;       // the ad service: empty (none present) or test-ok|test-fail
  std::uint64_t seed = 1;
  std::int64_t clockOffset = 0;  // seconds the wall clock of a headless run is moved on
  int screenWidth = 540, screenHeight = 960;  // of a headless run
  bool dev = false;
  std::optional<int> boosts;  // of each kind, for a headless run's in-memory progress
  // bot: one level (level) or every shipped one (botAll).
  bool botAll = false;
  int runs = 1;
  bool skillGiven = false;
  std::string skill = "strong";
  int jobs = 0;  // 0: one a core
  std::filesystem::path writeSolution;
};

struct ParseResult {
  std::optional<CommandLine> line;
  std::string error;  // set when line is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace hp
