// `hexpop bot` as a player runs it: refused input, one seed one game, the same lines with
// children as without, and a written solution that `simulate` replays to a win.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <string>

#include "bot_report.h"

namespace {

// The code stays -1 when the command could not be started or did not exit normally, so it can't be
// mistaken for an exit code the tests expect.
struct CommandRun {
  int code = -1;
  std::string out;
};

// Runs the program through the shell and collects its standard output; standard error is
// discarded, so log lines there can't disturb the comparisons.
CommandRun Hexpop(const std::string& args) {
  FILE* pipe = popen((std::string(HEXPOP_BINARY) + " " + args + " 2>/dev/null").c_str(), "r");
  CommandRun r;
  if (!pipe) return r;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
  // pclose gives a wait status, from which the exit code has to be extracted; a process ended by a
  // signal has none and gives -1.
  const int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Begins with a space because it is appended directly to the arguments.
const std::string kLevels = " --levels " + std::string(HEXPOP_SOURCE_ASSETS) + "/../tests/bot/levels";

TEST(BotCommand, RefusesWhatItCannotPlay) {
  for (const char* args : {"bot --level 1 --runs 0", "bot --level 1 --skill great", "bot --level 999",
                           "bot", "bot --all --skill average", "bot --level 1 --jobs 0", "simulate --level 1 --runs 2"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Hexpop(args).code, 2);
  }
}

TEST(BotCommand, OneSeedPlaysOneGameWithOrWithoutChildren) {
  const CommandRun alone = Hexpop("bot --level 5 --runs 3 --seed 4 --skill average --jobs 1" + kLevels);
  const CommandRun children = Hexpop("bot --level 5 --runs 3 --seed 4 --skill average --jobs 3" + kLevels);
  ASSERT_EQ(alone.code, 0);
  // Whole outputs are compared, so the order of the lines must not depend on the number of jobs
  // either.
  EXPECT_EQ(alone.out, children.out);
  int lines = 0;
  // Stepping one character past each match keeps find from returning the same line again.
  for (std::size_t at = 0; (at = alone.out.find("{\"level\": 5, \"seed\": ", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 3);
  EXPECT_NE(alone.out.find("{\"summary\": {\"level\": 5, \"skill\": \"average\", \"runs\": 3"), std::string::npos) << alone.out;
  const auto first = hp::ParseRunJson(alone.out.substr(0, alone.out.find('\n')));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->seed, 4u);
  EXPECT_GT(first->movesUsed, 0);
}

TEST(BotCommand, AWrittenSolutionWinsWhenReplayed) {
  // The process id in the name keeps test processes running side by side from sharing a file.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("hexpop-bot-" + std::to_string(::getpid()) + ".txt");
  const CommandRun bot = Hexpop("bot --level 1 --write-solution " + file.string() + kLevels);
  ASSERT_EQ(bot.code, 0) << bot.out;
  ASSERT_NE(bot.out.find("\"result\": \"Win\""), std::string::npos) << bot.out;
  const CommandRun replay = Hexpop("simulate --level 1 --shots " + file.string() + kLevels);
  EXPECT_NE(replay.out.find("\"state\": \"Win\""), std::string::npos) << replay.out;
  std::filesystem::remove(file);
}

}  // namespace
