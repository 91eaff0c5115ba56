// `hexpop simulate` with a data folder: the report's lives, gems and the level's stored
// records, and --clock-offset for the time between two runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli.h"
#include "hexpop_process.h"
#include "platform/settings_store.h"

namespace hp {
namespace {

namespace fs = std::filesystem;

// Reads the first match only. The 4 added to the name's length covers two quotes, the colon and
// the space, so for "lives" the number starts 9 characters on. The opening quote keeps "stars"
// from matching inside "bestStars", and -999 marks a field that is absent.
int Field(const std::string& report, const std::string& name) {
  const std::size_t at = report.find("\"" + name + "\": ");
  return at == std::string::npos ? -999 : std::stoi(report.substr(at + name.size() + 4));
}

std::string Levels() { return std::string(HEXPOP_TEST_FIXTURES) + "/levels"; }

TEST(ProgressReport, LivesComeBackForTheTimeBetweenTwoRuns) {
  const fs::path wait = testing::TempFile("wait.txt", "wait 1\n");
  const struct {
    // Starting from 3 lives, 1000 seconds bring back one and 1900 bring back two. A clock set back
    // an hour must neither add a life nor take one.
    long offset;
    int lives;
  } cases[] = {{0, 3}, {-3600, 3}, {1000, 4}, {1900, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    const fs::path data = testing::TempDir() / ("data" + std::to_string(c.offset));
    // A folder left by an earlier run would carry its own stored lives and times into this case.
    fs::remove_all(data);
    {
      // The inner block ends the store's use before the child process opens the same file. Save
      // must come first, as the values have to be on disk by then.
      auto store = SettingsStore::Open(data / "settings.db", {});
      store->SetInt("Lauched", 1);
      store->SetInt("Lifes", 3);
      store->SetInt("Gems", 25);
      store->Save();
    }
    const std::string common = "simulate --level 1 --levels " + Levels() + " --shots " + wait.string() +
                               " --data-dir " + data.string();
    // The run without an offset shows that the prepared values are read as they are, and it leaves
    // behind the state from which the second run counts the time passed.
    const testing::RunResult first = testing::Hexpop(common);
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_EQ(Field(first.out, "lives"), 3);
    EXPECT_EQ(Field(first.out, "gems"), 25);
    const testing::RunResult second = testing::Hexpop(common + " --clock-offset " + std::to_string(c.offset));
    ASSERT_EQ(second.code, 0) << second.out;
    EXPECT_EQ(Field(second.out, "lives"), c.lives);
    // Opened again from disk, so the regained lives are proved to be stored and not just printed.
    EXPECT_EQ(SettingsStore::Open(data / "settings.db", {})->GetInt("Lifes"), c.lives);
  }
}

TEST(ProgressReport, AWinIsStoredAsTheLevelsBestAndReportedSo) {
  const fs::path data = testing::TempDir() / "won";
  // With no earlier record in the folder, the best stars and score must equal those of this one
  // run.
  fs::remove_all(data);
  const std::string solution = std::string(HEXPOP_SOURCE_ASSETS) + "/Levels/solutions/1.txt";
  const testing::RunResult run = testing::Hexpop("simulate --level 1 --shots " + solution + " --data-dir " + data.string());
  ASSERT_EQ(run.code, 0) << run.out;
  // Checked before the numbers, since the records compared below are those of a win. On failure
  // the whole report is printed.
  ASSERT_NE(run.out.find("\"state\": \"Win\""), std::string::npos) << run.out;
  const int stars = Field(run.out, "stars"), score = Field(run.out, "score");
  EXPECT_GE(stars, 1);
  EXPECT_EQ(Field(run.out, "bestStars"), stars);
  EXPECT_EQ(Field(run.out, "bestScore"), score);
  EXPECT_EQ(Field(run.out, "lives"), 5);
  auto store = SettingsStore::Open(data / "settings.db", {});
  EXPECT_EQ(store->GetInt("Level.001.StarsCount"), stars);
  EXPECT_EQ(store->GetInt("Score1"), score);
  // Field stops at the first match, so a second, differing value under the same name would go
  // unnoticed by the checks above. The search therefore resumes one character past the first hit
  // and must find nothing.
  for (const char* name : {"lives", "gems", "bestStars", "bestScore", "stars", "score"}) {
    const std::string key = std::string("\"") + name + "\": ";
    const std::size_t first = run.out.find(key);
    EXPECT_EQ(run.out.find(key, first + 1), std::string::npos) << name << " appears twice";
  }
}

TEST(ProgressReport, ClockOffsetIsForHeadlessRunsInWholeSeconds) {
  // A value with a leading minus must be taken as the option's value and not as another option.
  const ParseResult ok = ParseCommandLine({"simulate", "--level", "1", "--shots", "x", "--clock-offset", "-1900"});
  ASSERT_TRUE(ok.line) << ok.error;
  EXPECT_EQ(ok.line->clockOffset, -1900);
  EXPECT_EQ(ParseCommandLine({"--level", "1"}).line->clockOffset, 0);
  const ParseResult window = ParseCommandLine({"--level", "1", "--clock-offset", "60"});
  EXPECT_FALSE(window.line);
  EXPECT_NE(window.error.find("headless"), std::string::npos) << window.error;
  // A fraction, a word, an empty value and one number too large in each direction must all end in
  // the same message, so no bad value is rounded, clamped or read as zero.
  for (const char* bad : {"1.5", "ten", "", "315360001", "-315360001"}) {
    const ParseResult r = ParseCommandLine({"simulate", "--level", "1", "--shots", "x", "--clock-offset", bad});
    EXPECT_FALSE(r.line) << bad;
    EXPECT_NE(r.error.find("--clock-offset needs whole seconds"), std::string::npos) << r.error;
  }
  EXPECT_NE(UsageText().find("--clock-offset S"), std::string::npos);
}

}  // namespace
}  // namespace hp
