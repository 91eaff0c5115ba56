// --lang on the command line.
#include <gtest/gtest.h>

#include <string>

#include "e2e/hexpop_process.h"

namespace {

using hp::testing::Hexpop;
using hp::testing::RunCommand;
using hp::testing::RunResult;
using hp::testing::TempDir;
using hp::testing::TempFile;

// This one starts with a space, so it can be appended directly to the arguments before it.
const std::string kLevels = std::string(" --levels ") + HEXPOP_TEST_FIXTURES + "/levels";

TEST(LangOption, AnUnknownLanguageIsRefusedAtTheCommandLine) {
  // A code outside the list, a listed code in capitals, a language's name and an empty value: the
  // match is exact, and DE is not taken for de.
  for (const char* code : {"ja", "DE", "english", ""}) {
    // The single quotes keep the empty code as an argument of its own. Without them the shell
    // would drop it, and --lang would be missing its value, which is a different error.
    const RunResult r = Hexpop(std::string("screenshot --level 1 --out /dev/null --lang '") + code + "'");
    EXPECT_EQ(r.code, 2) << code;
    EXPECT_NE(r.out.find(std::string("hexpop: --lang needs one of en, es, fr, de, pt, it, not '") + code + "'"),
              std::string::npos)
        << r.out;
  }
  EXPECT_EQ(Hexpop("--lang").code, 2) << "a value is needed";
  EXPECT_NE(Hexpop("--help").out.find("--lang CODE"), std::string::npos);
}

TEST(LangOption, HeadlessRunsShowTheLanguageAsked) {
  const auto shots = TempFile("lang-wait.txt", "wait 0.5\n");
  // The text after the bar in the log line names where the choice came from, so the check covers
  // the source as well as the language.
  const RunResult simulate = Hexpop("simulate --level 1 --lang de --shots " + shots.string() + kLevels);
  EXPECT_EQ(simulate.code, 0) << simulate.out;
  EXPECT_NE(simulate.out.find("[SimpleLanguageSelect] Selected language: de | Command line"), std::string::npos)
      << simulate.out;
  // The same run without --lang takes the path of automatic detection: the system language is
  // logged first, then the code chosen from it.
  const RunResult plain = Hexpop("simulate --level 1 --shots " + shots.string() + kLevels);
  EXPECT_NE(plain.out.find("[SimpleLanguageSelect] system selectedLanguage -> English"), std::string::npos)
      << "a headless device is in English\n" << plain.out;
  EXPECT_NE(plain.out.find("[SimpleLanguageSelect] Selected language: en | Autodetect - ON"), std::string::npos)
      << plain.out;
}

// A window asks SDL for the player's languages, which on Linux come from the environment.
TEST(LangOption, AWindowRunFollowsTheDeviceUnlessTold) {
  // LANGUAGE and LC_ALL are emptied because they take precedence over LANG, and values inherited
  // from the machine running the tests would hide it. Both cases use the same Italian environment,
  // so the second shows that the option wins over the device.
  const struct {
    const char* env;
    const char* args;
    const char* want;
  } cases[] = {
      {"LANGUAGE= LC_ALL= LANG=it_IT.UTF-8", "", "Selected language: it | Autodetect - ON"},
      {"LANGUAGE= LC_ALL= LANG=it_IT.UTF-8", "--lang pt", "Selected language: pt | Command line"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A new data folder for each case, so no setting saved by the first run can decide the
    // language of the second.
    const std::string data = (TempDir() / ("window-lang-" + std::to_string(n++))).string();
    // As HexpopWindowFor runs a window, in the environment given.
    const RunResult r = RunCommand(std::string("env ") + c.env + " timeout --preserve-status -s INT 2 " HEXPOP_BINARY " " +
                                   c.args + " --level 1 --data-dir " + data + kLevels);
    // Only the log is checked, not the exit code; the output is complete here because RunCommand
    // returns after the run has ended.
    EXPECT_NE(r.out.find(c.want), std::string::npos) << c.env << " " << c.args << "\n" << r.out;
  }
}

}  // namespace
