// hexpop: the command line, the windowed run and the headless runs.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bot_command.h"
#include "cli.h"
#include "game_setup.h"
#include "headless_game.h"
#include "platform/screenshot.h"
#include "platform/sdl_library.h"
#include "platform/text_input.h"
#include "window_run.h"

namespace hp {
namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "hexpop: %s\n", message.c_str());
  return 2;
}

// A font named on the command line must load, so that a wrong path is refused at once and
// not drawn as missing text.
std::optional<std::string> CheckFont(const std::filesystem::path& font) {
  if (font.empty()) return std::nullopt;
  std::error_code ec;
  // Checked first: opening a FIFO or a device would block or read without end.
  if (!std::filesystem::is_regular_file(font, ec)) return "font " + font.string() + " is not a file";
  SdlLibrary library;
  if (!library.ok()) return "cannot start SDL: " + library.error();
  TTF_Font* opened = TTF_OpenFont(font.string().c_str(), 16);
  if (!opened) return "cannot load font " + font.string() + ": " + TTF_GetError();
  TTF_CloseFont(opened);
  return std::nullopt;
}

std::unique_ptr<HeadlessGame> StartHeadless(const CommandLine& cl, std::string* error) {
  HeadlessOptions o;
  o.scene = cl.scene;
  o.level = cl.level.value_or(1);
  o.seed = cl.seed;
  o.assets = cl.assets;
  o.levels = cl.levels;
  o.dataDir = cl.dataDir;
  o.dev = cl.dev;
  o.lang = cl.lang;
  o.screenSize = {float(cl.screenWidth), float(cl.screenHeight)};
  o.boosts = cl.boosts;
  o.clockOffset = cl.clockOffset;
  o.store = cl.store;
  o.ads = cl.ads;
  return HeadlessGame::Start(std::move(o), error);
}

std::optional<std::vector<ScriptAction>> LoadScript(const std::filesystem::path& file, std::string* error) {
  const TextRead script = ReadTextFile(file);
  if (!script.text) {
    *error = "cannot read shot script " + file.string() + ": " + script.error;
    return std::nullopt;
  }
  ScriptParse parsed = ParseShotScript(*script.text, file.string());
  if (!parsed.error.empty()) {
    *error = parsed.error;
    return std::nullopt;
  }
  return parsed.actions;
}

int RunScript(HeadlessGame& game, const std::vector<ScriptAction>& actions, const std::filesystem::path& file) {
  for (const ScriptAction& a : actions)
    if (auto problem = game.Perform(a))
      return Fail(file.string() + ", line " + std::to_string(a.line) + ": " + *problem);
  return 0;
}

int Simulate(const CommandLine& cl) {
  // Nothing is drawn, but the same command line must be refused here as in a screenshot.
  if (auto problem = CheckFont(cl.font)) return Fail(*problem);
  std::string error;
  const auto actions = LoadScript(cl.shots, &error);
  if (!actions) return Fail(error);
  auto game = StartHeadless(cl, &error);
  if (!game) return Fail(error);
  if (cl.scene == "game") game->CloseGoalPanel();
  if (int rc = RunScript(*game, *actions, cl.shots)) return rc;
  if (!game->RunToStableEnd())
    return Fail(cl.shots.string() + ": the game did not come to rest within " +
                std::to_string(int(HeadlessGame::kStableEndSeconds)) + " s after the script");
  // The report is the run's result: one that does not reach its reader is a failure.
  if (std::fputs(game->ReportJson().c_str(), stdout) < 0 || std::fflush(stdout) != 0)
    return Fail(std::string("cannot write the report: ") + std::strerror(errno));
  return 0;
}

int Screenshot(const CommandLine& cl) {
  if (auto problem = CheckFont(cl.font)) return Fail(*problem);
  std::string error;
  std::optional<std::vector<ScriptAction>> actions;
  if (!cl.shots.empty()) {
    actions = LoadScript(cl.shots, &error);
    if (!actions) return Fail(error);
  }
  auto game = StartHeadless(cl, &error);
  if (!game) return Fail(error);
  Engine& e = game->engine();
  if (actions) {
    if (cl.scene == "game") game->CloseGoalPanel();
    if (int rc = RunScript(*game, *actions, cl.shots)) return rc;
  } else if (cl.scene != "game") {
    game->RunSeconds(0.5);
  } else {
    // What a player sees on opening the level: the field in place and the goal panel up.
    game->RunUntil([&] {
      GameObject* p = e.FindAny("Canvas/PreTutorial");
      return p && p->activeInHierarchy();
    }, 10);
    game->RunSeconds(0.5);
  }
  if (!SaveScreenshot(e, cl.out, &error, cl.font)) return Fail(error);
  std::fprintf(stderr, "wrote %s\n", cl.out.string().c_str());
  return 0;
}

int RunWindow(const CommandLine& cl) {
  std::string error;
  if (auto problem = CheckFont(cl.font)) return Fail(*problem);
  std::unique_ptr<WindowRun> run = WindowRun::Start(cl, &error);
  if (!run) return Fail(error);
  LoopWindow(std::move(run));
  return 0;
}

}  // namespace
}  // namespace hp

int main(int argc, char** argv) {
  using namespace hp;
  const ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.line) {
    std::fprintf(stderr, "hexpop: %s\n\n%s", parsed.error.c_str(), UsageText().c_str());
    return 2;
  }
  const CommandLine& cl = *parsed.line;
  switch (cl.mode) {
    case CommandLine::Mode::kHelp:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case CommandLine::Mode::kVersion:
      std::printf("hexpop %s\n", HEXPOP_VERSION);
      return 0;
    case CommandLine::Mode::kSimulate:
      return Simulate(cl);
    case CommandLine::Mode::kScreenshot:
      return Screenshot(cl);
    case CommandLine::Mode::kBot:
      return RunBot(cl, argv[0]);
    case CommandLine::Mode::kWindow:
      return RunWindow(cl);
  }
  return 0;
}
