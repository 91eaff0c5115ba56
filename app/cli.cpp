/*
 * Turns the words of the command line into a CommandLine, or into a message saying what is wrong
 * with them, and holds the help text. An optional first word picks the mode, then a single pass
 * reads the options and checks each value by itself. Rules that tie options to one another or to
 * the mode mostly wait until the pass is over, so the order of the options does not matter to
 * them. The first error ends the parsing.
 */
#include "cli.h"

#include <charconv>

#include "language/lang.h"

namespace hp {

namespace {

// 315,360,000 seconds: ten years of 365 days, without leap days. The LL keeps the whole product in
// long long.
constexpr long long kMaxClockOffset = 10LL * 365 * 24 * 3600;

// Built from kAllLangs for both the help text and the --lang error, so the two name the same
// languages.
std::string LanguageCodes() {
  std::string codes;
  for (Quillon::Lang lang : Quillon::kAllLangs) codes += (codes.empty() ? "" : ", ") + std::string(Quillon::LangName(lang));
  return codes;
}

// Accepts a whole decimal number and nothing around it: 12 and -3 pass, while 12x, +5, a leading
// space and an empty text fail. A number too large for long long comes back as an error code and
// fails as well.
bool ParseNumber(const std::string& text, long long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

std::string UsageText() {
  // Adjacent literals are joined before any + is applied, so the first + already has a std::string
  // on its right.
  return "usage:\n"
         "  hexpop [--level N] [options]            play in a window (main menu, or level N)\n"
         "  hexpop simulate --level N --shots FILE [--seed S] [--levels DIR] [options]\n"
         "                                          play a level from a script, print a JSON report\n"
         "  hexpop simulate --scene map --shots FILE [options]\n"
         "                                          start on the level map instead\n"
         "  hexpop screenshot --level N --out FILE.png [--shots FILE] [options]\n"
         "  hexpop screenshot --scene map --out FILE.png [--shots FILE] [options]\n"
         "                                          draw a frame of a level, or of a scene, without a display\n"
         "  hexpop bot --level N [--runs K] [--seed S] [--skill strong|average] [--levels DIR]\n"
         "             [--jobs J] [--write-solution FILE]\n"
         "                                          the automatic player: one JSON line a run, then a summary\n"
         "  hexpop bot --all [--runs K] [--jobs J]  every shipped level by both players: a table\n"
         "options:\n"
         "  --assets DIR     game assets (default: next to the program, or the source tree)\n"
         "  --data-dir DIR   where progress is stored (default: $XDG_DATA_HOME/hexpop)\n"
         "  --levels DIR     read level files N.txt from DIR\n"
         "  --font FILE      font for the interface\n"
         "  --renderer NAME  SDL render driver of the window (software, opengl, ...)\n"
         "  --seed S         random seed of a headless run (default 1)\n"
         "  --screen WxH     screen of a headless run in pixels (default 540x960)\n"
         "  --scene NAME     where a headless run starts: menu, map or game (default game,\n"
         "                   which needs --level N)\n"
         "  --boosts N       a headless run starts owning N of each boost (not with --data-dir)\n"
         "  --clock-offset S move the wall clock of a headless run S seconds on (negative: back),\n"
         "                   to check what counts while the game is away (lives)\n"
         "  --lang CODE      interface language: " + LanguageCodes() + "\n"
         "                   (default: the one chosen before, else the device's, else en)\n"
         "  --store test-ok|test-fail|test-cancel\n"
         "                   a stand-in store that answers every gem-pack purchase so, after 0.5 s\n"
         "                   (default: none; the packs show as not available)\n"
         "  --ads test-ok|test-fail\n"
         "                   a stand-in ad service whose rewarded videos end so after 0.5 s\n"
         "                   (default: none; no video is offered)\n"
         "  --dev            developer keys W, L, D, M\n"
         "  --help, --version\n"
         "script actions, one a line: shoot X Y | swap | boost five|color|fire | wait SECONDS |\n"
         "  tap PATH | key back   (lines starting with # are comments)\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  // Kept apart from the value because 0 is a legal offset: --clock-offset 0 is still refused for a
  // window.
  bool clockOffsetGiven = false;
  std::size_t i = 0;
  // The mode word counts only in first place. In "--dev bot" the second word reaches the option
  // loop and is refused as an unknown option. Without a mode word the line keeps its default mode
  // and i stays at 0.
  if (i < args.size() && args[i] == "simulate") {
    line.mode = CommandLine::Mode::kSimulate;
    ++i;
  } else if (i < args.size() && args[i] == "screenshot") {
    line.mode = CommandLine::Mode::kScreenshot;
    ++i;
  } else if (i < args.size() && args[i] == "bot") {
    line.mode = CommandLine::Mode::kBot;
    ++i;
  }
  // Moves i onto the value, and the loop's own ++i then steps past it. The next word is taken
  // whatever it looks like, so "--out --dev" makes --dev the file name; only the end of the line
  // counts as a missing value.
  auto value = [&](std::string& out) -> bool {
    if (i + 1 >= args.size()) return false;
    out = args[++i];
    return true;
  };
  for (; i < args.size(); ++i) {
    // Bound to the option's own word, so it still names the option after `value` has moved i on.
    const std::string& a = args[i];
    std::string v;
    // Returns before the checks that follow the loop, so help is given even when required options
    // are absent. An error in an earlier word still comes first.
    if (a == "--help" || a == "-h") {
      line.mode = CommandLine::Mode::kHelp;
      return {line, {}};
    }
    if (a == "--version") {
      line.mode = CommandLine::Mode::kVersion;
      return {line, {}};
    }
    if (a == "--dev") {
      line.dev = true;
      continue;
    }
    // Outside the bot mode this falls through and ends as an unknown option.
    if (a == "--all" && line.mode == CommandLine::Mode::kBot) {
      line.botAll = true;
      continue;
    }
    // The mode is settled before the loop, so these can be refused here with a message of their
    // own instead of being called unknown.
    const bool botValue = a == "--runs" || a == "--skill" || a == "--jobs" || a == "--write-solution";
    if (botValue && line.mode != CommandLine::Mode::kBot) return {std::nullopt, "option " + a + " is for bot"};
    // A new option with a value has to be named here and in the chain below. Left out here, it is
    // refused as unknown; left out there, its value is read and dropped without a word.
    const bool takesValue = a == "--level" || a == "--shots" || a == "--out" || a == "--assets" ||
                            a == "--levels" || a == "--data-dir" || a == "--font" || a == "--seed" ||
                            a == "--renderer" || a == "--screen" || a == "--boosts" ||
                            a == "--clock-offset" || a == "--lang" || a == "--scene" || a == "--store" ||
                            a == "--ads" || botValue;
    if (!takesValue) return {std::nullopt, "unknown option '" + a + "'"};
    if (!value(v)) return {std::nullopt, "option " + a + " needs a value"};
    long long n = 0;
    if (a == "--level") {
      // The range is tested only after ParseNumber succeeds, so n holds the parsed number by then.
      // The bound also makes the cast to int below lossless.
      if (!ParseNumber(v, n) || n < 1 || n > 100000) return {std::nullopt, "--level needs a level number, not '" + v + "'"};
      line.level = int(n);
    } else if (a == "--seed") {
      // Read as a signed number, so the largest seed is 9223372036854775807 even though the value
      // is then cast to an unsigned type.
      if (!ParseNumber(v, n) || n < 0) return {std::nullopt, "--seed needs a whole number, not '" + v + "'"};
      line.seed = std::uint64_t(n);
    } else if (a == "--boosts") {
      if (!ParseNumber(v, n) || n < 0 || n > 9999) return {std::nullopt, "--boosts needs a count from 0 to 9999, not '" + v + "'"};
      line.boosts = int(n);
    } else if (a == "--clock-offset") {
      if (!ParseNumber(v, n) || n < -kMaxClockOffset || n > kMaxClockOffset)
        return {std::nullopt, "--clock-offset needs whole seconds, at most " + std::to_string(kMaxClockOffset) +
                                  " (ten years) either way, not '" + v + "'"};
      line.clockOffset = n;
      clockOffsetGiven = true;
    } else if (a == "--screen") {
      const std::size_t x = v.find('x');
      long long w = 0, h = 0;
      // Splits at the first x: 540x960 gives 540 and 960, while 540x960x2 leaves "960x2", which is
      // no number. A value without an x is refused before it is split.
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w < 1 ||
          h < 1 || w > 8192 || h > 8192)
        return {std::nullopt, "--screen needs WIDTHxHEIGHT in pixels, up to 8192 each, not '" + v + "'"};
      line.screenWidth = int(w);
      line.screenHeight = int(h);
    } else if (a == "--runs") {
      if (!ParseNumber(v, n) || n < 1 || n > 100000) return {std::nullopt, "--runs needs a count from 1 to 100000, not '" + v + "'"};
      line.runs = int(n);
    } else if (a == "--jobs") {
      if (!ParseNumber(v, n) || n < 1 || n > 1024) return {std::nullopt, "--jobs needs a count from 1 to 1024, not '" + v + "'"};
      line.jobs = int(n);
    } else if (a == "--skill") {
      if (v != "strong" && v != "average") return {std::nullopt, "--skill is strong or average, not '" + v + "'"};
      line.skill = v;
      // Records that the option was used, whatever its value, since bot --all has to refuse even a
      // skill that equals the default.
      line.skillGiven = true;
    } else if (a == "--write-solution") {
      line.writeSolution = v;
    } else if (a == "--shots") {
      line.shots = v;
    } else if (a == "--out") {
      line.out = v;
    } else if (a == "--assets") {
      line.assets = v;
    } else if (a == "--levels") {
      line.levels = v;
    } else if (a == "--data-dir") {
      line.dataDir = v;
    } else if (a == "--font") {
      line.font = v;
    } else if (a == "--renderer") {
      line.renderer = v;
    } else if (a == "--scene") {
      if (v != "menu" && v != "map" && v != "game") return {std::nullopt, "--scene needs menu, map or game, not '" + v + "'"};
      line.scene = v;
    } else if (a == "--store") {
      if (v != "test-ok" && v != "test-fail" && v != "test-cancel")
        return {std::nullopt, "--store is test-ok, test-fail or test-cancel, not '" + v + "'"};
      line.store = v;
    } else if (a == "--ads") {
      if (v != "test-ok" && v != "test-fail") return {std::nullopt, "--ads is test-ok or test-fail, not '" + v + "'"};
      line.ads = v;
    } else if (a == "--lang") {
      // Only checked here; the code itself is stored as text.
      if (!Quillon::LangFromName(v)) return {std::nullopt, "--lang needs one of " + LanguageCodes() + ", not '" + v + "'"};
      line.lang = v;
    }
  }
  // A window runs on the device's own clock.
  if (clockOffsetGiven && line.mode == CommandLine::Mode::kWindow)
    return {std::nullopt, "--clock-offset is for headless runs (simulate, screenshot)"};
  // The bot mode is not among these, so it too is refused any scene but game. Writing out --scene
  // game passes in every mode.
  const bool headless = line.mode == CommandLine::Mode::kSimulate || line.mode == CommandLine::Mode::kScreenshot;
  if (line.scene != "game" && !headless) return {std::nullopt, "--scene is for headless runs (simulate, screenshot)"};
  if (line.scene != "game" && line.level)
    return {std::nullopt, "--level N plays level N in the scene game; it does not go with --scene " + line.scene};
#ifdef __EMSCRIPTEN__
  // A page has no command line of a player's: stand-in services are for desktop and headless runs.
  if (!line.store.empty() || !line.ads.empty()) return {std::nullopt, "--store and --ads are for desktop and headless runs"};
#endif
  if (line.mode == CommandLine::Mode::kSimulate) {
    // A run that starts in the menu or on the map needs no level, and one was already refused
    // above.
    if (!line.level && line.scene == "game") return {std::nullopt, "simulate needs --level N"};
    if (line.shots.empty()) return {std::nullopt, "simulate needs --shots FILE"};
  }
  if (line.mode == CommandLine::Mode::kBot) {
    // Equal means both or neither: --all with --level compares true with true, a bare bot false
    // with false. One test covers the two cases.
    if (line.botAll == line.level.has_value()) return {std::nullopt, "bot needs either --level N or --all"};
    if (line.botAll && (line.skillGiven || !line.writeSolution.empty()))
      return {std::nullopt, "bot --all plays both skills and writes no solution"};
  }
  // A count of 0 gives nothing away, so --boosts 0 passes here even for a window.
  if (line.boosts && (line.mode == CommandLine::Mode::kWindow || !line.dataDir.empty()))
    return {std::nullopt, "--boosts is for a headless run without --data-dir: it gives boosts the player never had"};
  if (line.mode == CommandLine::Mode::kScreenshot) {
    // The script is optional for a screenshot, unlike for simulate, but the output file is not.
    if (!line.level && line.scene == "game") return {std::nullopt, "screenshot needs --level N"};
    if (line.out.empty()) return {std::nullopt, "screenshot needs --out FILE.png"};
  }
  // Success is the filled line with an empty message; the errors above return no line and a text.
  return {line, {}};
}

}  // namespace hp
