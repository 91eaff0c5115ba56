// The levels from 21 on are won through their own goal: the freed hub, every animal rescued
// or six stars, and a wheel fixture is won end to end: each is played by the program itself.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Simulate(const std::string& args) {
  const std::string cmd = std::string(HEXPOP_BINARY) + " simulate " + args + " 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  pclose(pipe);
  return out;
}

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The number a report gives for a key, or -1.
int Field(const std::string& report, const std::string& key) {
  const std::size_t at = report.find("\"" + key + "\": ");
  return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + key.size() + 4);
}

// What the level's goal counts to: the hub of a wheel, every animal of a rescue, or six stars
// of a hanging field (more may come down with the last shot).
int Goal(const std::string& level) {
  if (level.find("MODE 0") != std::string::npos) return 6;
  if (level.find("MODE 1") != std::string::npos) return 1;
  int animals = 0;
  std::istringstream words(level);
  for (std::string w; words >> w;) animals += w[0] == 'A';
  return animals;
}

TEST(ShippedLevels, LevelsFrom21OnAreWonThroughTheirGoal) {
  const std::filesystem::path levels = std::filesystem::path(HEXPOP_SOURCE_ASSETS) / "Levels";
  int played = 0;
  for (int n = 21; std::filesystem::exists(levels / (std::to_string(n) + ".txt")); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const std::filesystem::path script = levels / "solutions" / (std::to_string(n) + ".txt");
    ASSERT_TRUE(std::filesystem::exists(script)) << "every new level ships with a winning script";
    const std::string report = Simulate("--level " + std::to_string(n) + " --shots " + script.string());
    EXPECT_NE(report.find("\"state\": \"Win\""), std::string::npos) << report.substr(0, 400);
    const std::string level = Read(levels / (std::to_string(n) + ".txt"));
    if (level.find("MODE 0") != std::string::npos)
      EXPECT_GE(Field(report, "targets"), Goal(level));
    else
      EXPECT_EQ(Field(report, "targets"), Goal(level));
    ++played;
  }
  EXPECT_GE(played, 15);
}

TEST(ShippedLevels, AWheelFixtureIsWonWithItsHubFreed) {
  const std::string fixtures = HEXPOP_TEST_FIXTURES;
  const std::string report =
      Simulate("--level 70 --levels " + fixtures + "/levels --shots " + fixtures + "/scripts/70.txt");
  EXPECT_NE(report.find("\"mode\": \"Rounded\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"state\": \"Win\""), std::string::npos) << report;
  EXPECT_EQ(Field(report, "targets"), 1) << "the hub is freed";
  EXPECT_EQ(Field(report, "bubbles"), 1) << "nothing but the hub, on its way out, is left";
}

}  // namespace
