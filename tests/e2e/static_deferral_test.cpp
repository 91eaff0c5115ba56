// Static shapes told to Box2D only when read are a saving and nothing more: every shipped
// solution plays out to the same report with the deferral on and off.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "headless_game.h"
#include "platform/text_input.h"

namespace hp {
namespace {

const std::filesystem::path kLevels = std::filesystem::path(HEXPOP_SOURCE_ASSETS) / "Levels";

// The report `simulate` would print for the script, or the error that stopped it.
std::string Report(int level, std::uint64_t seed, const std::string& script, bool defer) {
  const ScriptParse parsed = ParseShotScript(script, "script");
  if (!parsed.error.empty()) return "error: " + parsed.error;
  HeadlessOptions o;
  o.level = level;
  o.seed = seed;
  o.captureLog = true;
  o.deferStaticShapes = defer;
  std::string error;
  auto game = HeadlessGame::Start(std::move(o), &error);
  if (!game) return "error: " + error;
  game->CloseGoalPanel();
  for (const ScriptAction& a : parsed.actions)
    if (auto problem = game->Perform(a)) return "error: " + *problem;
  if (!game->RunToStableEnd()) return "error: no rest";
  return game->ReportJson();
}

// Report in a child process: a game leaves some of the game's process-wide values behind, and
// both runs must start from the same ones.
std::string ReportApart(int level, std::uint64_t seed, const std::string& script, bool defer) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "error: no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const std::string report = Report(level, seed, script, defer);
    const bool written = write(pipeEnds[1], report.data(), report.size()) == ssize_t(report.size());
    _exit(written ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(n));
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "error: the child failed";
  return out;
}

TEST(StaticDeferral, ShippedSolutionsReportTheSameWithAndWithoutIt) {
  int reports = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kLevels / "solutions")) {
    if (entry.path().extension() != ".txt") continue;
    const int level = std::stoi(entry.path().stem().string());
    const TextRead script = ReadTextFile(entry.path());
    ASSERT_TRUE(script.text) << script.error;
    for (const std::uint64_t seed : {1u, 7u, 857u}) {
      SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
      // At another seed a script may run out of shots to fire: that too must agree.
      const std::string deferred = ReportApart(level, seed, *script.text, true);
      EXPECT_EQ(deferred, ReportApart(level, seed, *script.text, false));
      reports += deferred.rfind("error", 0) == std::string::npos;
    }
  }
  EXPECT_GE(reports, 30);
}

}  // namespace
}  // namespace hp
