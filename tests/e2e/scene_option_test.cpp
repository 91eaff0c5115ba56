// Headless runs that start on the level map: --scene, taps on its markers, the report's scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli.h"
#include "e2e/hexpop_process.h"

namespace hp {
namespace {

namespace fs = std::filesystem;

// The leading space lets this be appended straight after a file path in the commands below.
const std::string kLevels = std::string(" --levels ") + HEXPOP_TEST_FIXTURES + "/levels";

TEST(SceneOption, SimulateOnTheMapChoosesAndPlaysALevel) {
  // This script only waits, so the run must end where it began: still on the map, with level 0
  // standing for no choice.
  const fs::path watch = testing::TempFile("map-watch.txt", "wait 0.5\n");
  const testing::RunResult idle = testing::Hexpop("simulate --scene map --shots " + watch.string() + kLevels);
  ASSERT_EQ(idle.code, 0) << idle.out;
  EXPECT_NE(idle.out.find("\"scene\": \"map\""), std::string::npos) << idle.out;
  EXPECT_NE(idle.out.find("\"level\": 0"), std::string::npos) << "nothing chosen yet\n" << idle.out;

  // The first wait lets the menu opened by the marker appear before its Play button is tapped. The
  // second gives the game scene time to load before the report is made.
  const fs::path play =
      testing::TempFile("map-play.txt", "tap Level1\nwait 0.5\ntap Canvas/MenuPlay/Image/Play\nwait 1\n");
  const testing::RunResult run = testing::Hexpop("simulate --scene map --shots " + play.string() + kLevels);
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("\"scene\": \"game\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"level\": 1"), std::string::npos) << run.out;
  // A run without a data folder starts with 5 lives, so entering one level leaves 4.
  EXPECT_NE(run.out.find("\"lives\": 4"), std::string::npos) << "the level cost a life\n" << run.out;
}

TEST(SceneOption, TapsTheMapCannotMakeAreErrors) {
  // The script itself is well formed. The failure comes when the tap is performed, and it must
  // name the script line and give exit code 2.
  const fs::path far = testing::TempFile("map-far.txt", "tap Level10\n");
  const testing::RunResult r = testing::Hexpop("simulate --scene map --shots " + far.string() + kLevels);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("line 1: 'Level10' is off the screen"), std::string::npos) << r.out;
}

TEST(SceneOption, ScreenshotOfTheMap) {
  const fs::path png = testing::TempDir() / "map.png";
  // No script file is written in this test, so it makes the folder itself. Removing an old picture
  // ensures that the size checked below belongs to this run.
  fs::create_directories(png.parent_path());
  fs::remove(png);
  const testing::RunResult r = testing::Hexpop("screenshot --scene map --screen 1080x2340 --out " + png.string() + kLevels);
  ASSERT_EQ(r.code, 0) << r.out;
  // The size is only a floor against an empty or nearly blank picture; it does not check what is
  // drawn.
  EXPECT_GT(fs::file_size(png), 10000u);
}

TEST(SceneOption, WhereTheOptionGoes) {
  // The cases pair up: the map is accepted without a level and refused with one, while the game
  // scene is the reverse under simulate. The last case has no headless command, so the option is
  // refused whatever its value.
  const struct {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  } cases[] = {
      {{"simulate", "--scene", "map", "--shots", "x"}, ""},
      {{"screenshot", "--scene", "map", "--out", "x.png"}, ""},
      {{"simulate", "--scene", "game", "--level", "2", "--shots", "x"}, ""},
      {{"simulate", "--scene", "game", "--shots", "x"}, "simulate needs --level N"},
      {{"simulate", "--scene", "shop", "--shots", "x"}, "--scene needs menu, map or game, not 'shop'"},
      {{"simulate", "--scene", "map", "--level", "2", "--shots", "x"}, "does not go with --scene map"},
      {{"--scene", "map"}, "--scene is for headless runs"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    // Only the parser runs here, so the file names need not exist.
    const ParseResult p = ParseCommandLine(c.args);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(p.line) << p.error;
    } else {
      EXPECT_FALSE(p.line);
      // A part of the message is enough, which leaves the wording around it free to change.
      EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
    }
  }
}

}  // namespace
}  // namespace hp
