// The program as a player or a script runs it: exit codes, messages and the JSON report.
#include <gtest/gtest.h>

#include <string>

#include "e2e/hexpop_process.h"

namespace {

using hp::testing::Hexpop;
using hp::testing::RunCommand;
using hp::testing::RunResult;
using hp::testing::TempFile;

// There is no leading space here, so each use has to put one in front.
const std::string kLevels = std::string("--levels ") + HEXPOP_TEST_FIXTURES + "/levels";

TEST(Cli, HelpVersionAndBadOptions) {
  const RunResult help = Hexpop("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("simulate"), std::string::npos);
  EXPECT_EQ(Hexpop("--version").code, 0);
  const RunResult bad = Hexpop("--frobnicate");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.out.find("unknown option '--frobnicate'"), std::string::npos) << bad.out;
  // Simulate with a level but no --shots is refused, although the level itself is a valid number.
  EXPECT_EQ(Hexpop("simulate --level 1").code, 2) << "a script is required";
  EXPECT_EQ(Hexpop("--level zero").code, 2);
}

TEST(Cli, SimulateReportsTheLevel) {
  // The first line is a comment in the script's own syntax, so this also shows that such lines are
  // skipped.
  const auto shots = TempFile("wait.txt", "# just watch\nwait 1\n");
  const RunResult r = Hexpop("simulate --level 1 --seed 3 " + kLevels + " --shots " + shots.string());
  ASSERT_EQ(r.code, 0) << r.out;
  // The script only waits, so no move is spent and the level is still being played. For "frames"
  // only the key is checked, not the number.
  for (const char* field : {"\"level\": 1", "\"mode\": \"Vertical\"", "\"state\": \"Playing\"", "\"movesLeft\": 20",
                            "\"targets\": 2", "\"bubbles\": 31", "\"frames\":"})
    EXPECT_NE(r.out.find(field), std::string::npos) << field << "\n" << r.out;
}

// /dev/full: every write fails as on a full disk.
TEST(Cli, AResultThatCannotBeWrittenIsAFailure) {
  const auto shots = TempFile("wait-full.txt", "wait 0.1\n");
  // Only the report goes to the full device; the messages come back.
  const RunResult simulate = RunCommand("(timeout -s KILL 60 " HEXPOP_BINARY " simulate --level 1 " + kLevels +
                                        " --shots " + shots.string() + " > /dev/full)");
  // The parentheses in the command matter. RunCommand appends 2>&1, which then applies to the
  // whole group, so stderr still reaches the pipe. Without them it would follow stdout into
  // /dev/full and the message would be lost.
  EXPECT_EQ(simulate.code, 2) << simulate.out;
  EXPECT_NE(simulate.out.find("hexpop: cannot write the report: No space left on device"), std::string::npos)
      << simulate.out;
  // Here the picture itself goes to the full device through --out, so the output needs no
  // redirecting.
  const RunResult screenshot = Hexpop("screenshot --level 1 " + kLevels + " --out /dev/full");
  EXPECT_EQ(screenshot.code, 2) << screenshot.out;
  EXPECT_NE(screenshot.out.find("hexpop: writing /dev/full: No space left on device"), std::string::npos)
      << screenshot.out;
  // A failed write must not be followed by the message that reports success.
  EXPECT_EQ(screenshot.out.find("wrote"), std::string::npos) << screenshot.out;
}

TEST(Cli, BrokenInputNamesFileAndLine) {
  // This level comes from the ordinary fixtures folder, which holds a broken level 6 beside the
  // good ones.
  const RunResult level = Hexpop("simulate --level 6 " + kLevels + " --shots " + TempFile("w.txt", "wait 1\n").string());
  EXPECT_EQ(level.code, 2);
  EXPECT_NE(level.out.find("level 6, line 4"), std::string::npos) << level.out;
  // The first line is valid, so the number 2 in the message shows that lines are counted from 1
  // and that the fault is found on its own line.
  const auto bad = TempFile("bad.txt", "wait 1\nshoot here\n");
  const RunResult script = Hexpop("simulate --level 1 " + kLevels + " --shots " + bad.string());
  EXPECT_EQ(script.code, 2);
  EXPECT_NE(script.out.find("bad.txt, line 2"), std::string::npos) << script.out;
}

}  // namespace
