// `hexpop simulate` playing shots: the report's board, states and combo, byte for byte
// the same for one seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <tuple>

#include "game_fixture.h"
#include "level/level_data.h"
#include "platform/physics.h"
#include "shot_support.h"

namespace hp {
namespace {

// The process id in the folder name keeps test processes running side by side apart. Within one
// process a repeated name overwrites the earlier script, so scripts needed together must have
// different names.
std::filesystem::path Script(const std::string& name, const std::string& text) {
  const auto dir = std::filesystem::temp_directory_path() / ("hexpop-sim-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  std::ofstream(path) << text;
  return path;
}

// The one static object is destroyed when the process ends, after the last test, and takes the
// folder with it. It builds the same path as Script, so the two must change together. The error
// code overload keeps a failed removal from throwing out of the destructor.
struct ScriptsCleanup {
  ~ScriptsCleanup() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("hexpop-sim-" + std::to_string(::getpid())), ec);
  }
} cleanup;

// The report on stdout of a run on a shipped level; the log stays out of it.
std::string Simulate(int level, int seed, const std::filesystem::path& shots, const std::string& levels = "") {
  const std::string cmd = std::string(HEXPOP_BINARY) + " simulate --level " + std::to_string(level) + " --seed " +
                          std::to_string(seed) + " --shots " + shots.string() +
                          (levels.empty() ? "" : " --levels " + levels) + " 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  EXPECT_EQ(pclose(pipe), 0) << out;
  return out;
}

// The coordinates are the report's own, already rounded to two decimals; Board files each cell
// under its row and column.
struct Cell {
  std::string color;
  float x, y;
};
using Board = std::map<std::pair<int, int>, Cell>;

// The pattern fixes the order, spacing and decimals of an entry, and text that does not fit is
// passed over silently. Two entries for one place would leave a single cell. Callers therefore
// compare the board's size with the report's bubble count to notice either case.
Board BoardOf(const std::string& report) {
  static const std::regex entry(
      R"re(\{"row": (\d+), "col": (\d+), "color": "([a-z_]+)", "x": (-?\d+\.\d\d), "y": (-?\d+\.\d\d)\})re");
  Board board;
  for (auto it = std::sregex_iterator(report.begin(), report.end(), entry); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    board[{std::stoi(m[1]), std::stoi(m[2])}] = {m[3], std::stof(m[4]), std::stof(m[5])};
  }
  return board;
}

// Takes the first match. The 4 covers two quotes, a colon and a space: for score the number starts
// 5 + 4 = 9 characters after the match. A missing name gives -999, while a value that is not a
// number makes stoi throw.
int Field(const std::string& report, const std::string& name) {
  const std::size_t at = report.find("\"" + name + "\": ");
  return at == std::string::npos ? -999 : std::stoi(report.substr(at + name.size() + 4));
}

TEST(Simulate, ShotsOnAShippedLevelStickWhereTheReportSays) {
  // The waiting script fires nothing, so its report shows the untouched board of the same level
  // and seed, against which the three shots are measured.
  const auto watch = Script("watch.txt", "wait 1\n");
  const auto shots = Script("shots.txt", "# three shots, one off the left wall\nshoot -1 3\nshoot 1.5 3\nshoot -3.9 0\n");
  const std::string before = Simulate(3, 2, watch);
  const std::string after = Simulate(3, 2, shots);
  ASSERT_NE(after.find("\"board\": ["), std::string::npos) << after;
  EXPECT_EQ(after, Simulate(3, 2, shots)) << "one seed, one script: the same bytes";

  EXPECT_EQ(Field(after, "shotsFired"), 3);
  EXPECT_EQ(Field(after, "movesLeft"), Field(before, "movesLeft") - 3);
  EXPECT_EQ(Field(after, "combo"), 0);
  EXPECT_NE(after.find("\"states\": [\"GAME_STATE -> BlockedGame\", \"GAME_STATE -> PreTutorial\", "
                       "\"GAME_STATE -> Playing\"]"),
            std::string::npos)
      << after;

  const Board start = BoardOf(before), end = BoardOf(after);
  ASSERT_EQ(int(start.size()), Field(before, "bubbles"));
  ASSERT_EQ(int(end.size()), Field(after, "bubbles"));
  ASSERT_TRUE(end.count({0, 0}));
  // Places are measured from this cell and not from fixed coordinates, because the field may have
  // scrolled during the shots. That is why the cell must still hold a bubble at the end.
  const Cell origin = end.at({0, 0});
  int stuck = 0;
  for (const auto& [place, cell] : end) {
    // The loop runs over the final board, so bubbles that popped or fell are not visited; those
    // that remain must have kept their colour.
    if (start.count(place)) {
      EXPECT_EQ(start.at(place).color, cell.color) << "the old bubbles stay as they were";
      continue;
    }
    ++stuck;
    const auto [row, col] = place;
    // Each new bubble sits exactly on its cell, in the field as it stands now.
    EXPECT_NEAR(cell.y, origin.y - 0.58f * float(row), 0.015f) << row << ", " << col;
    // Odd rows are shifted by 0.33: row 3, column 2 belongs at 1.34 + 0.33 = 1.67 to the right of
    // the origin and 1.74 below it. Both positions compared are rounded to two decimals, so they
    // can differ by 0.01 from rounding alone, and 0.015 leaves a little room.
    EXPECT_NEAR(cell.x, origin.x + 0.67f * float(col) + (row % 2 ? 0.33f : 0.0f), 0.015f) << row << ", " << col;
  }
  // A shot that joined two of its colour popped with them; the others stuck.
  EXPECT_GE(stuck, 1) << after;
  // Three shots can fill at most three new places.
  EXPECT_LE(stuck, 3) << after;
  if (stuck < 3) {
    EXPECT_GT(Field(after, "score"), 0) << "fewer stuck only when something popped";
  }
}

TEST(Simulate, RunsOnToTheEndOfTheLevel) {
  auto game = testing::StartFixture(1);
  ASSERT_TRUE(game->CloseGoalPanel());
  // With a single move left, the one shot below spends it and the level has to end without a win.
  LevelData::SetLimitAmount(1);
  ScriptAction shoot;
  shoot.kind = ScriptAction::Kind::kShoot;
  shoot.y = 3;
  // Perform returns an empty optional when the action went through, so false means success here.
  ASSERT_FALSE(game->Perform(shoot));
  EXPECT_FLOAT_EQ(LevelData::LimitAmount(), 0) << "the action returns once the shot is resolved";
  ASSERT_TRUE(game->RunToStableEnd());
  EXPECT_EQ(GamePlay::GameStatus(), GameState::GameOver);
  ASSERT_FALSE(game->states().empty());
  EXPECT_EQ(game->states().back(), "GAME_STATE -> GameOver");
  EXPECT_NE(game->ReportJson().find("\"state\": \"GameOver\""), std::string::npos);
}

TEST(Simulate, AQuietFieldEndsTheRunAfterTwoSeconds) {
  auto game = testing::StartFixture(1);
  ASSERT_TRUE(game->CloseGoalPanel());
  // Waiting until a shot could be fired keeps the opening out of the frame count taken next.
  ASSERT_TRUE(game->RunUntil(testing::Launchable, 5));
  const std::uint64_t start = game->engine().frameCount();
  ASSERT_TRUE(game->RunToStableEnd());
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing);
  // The lower bound of 120 frames stands for the two quiet seconds; the upper one allows for some
  // settling first.
  const auto frames = game->engine().frameCount() - start;
  EXPECT_GE(frames, 120u);
  EXPECT_LE(frames, 240u) << "waiting bubbles at rest count as quiet";
}

// The game can end while a shot has settled: the controller never takes it then, and the
// script's shot is over all the same.
TEST(Simulate, AShotSettledAsTheGameEndsIsOver) {
  const std::string report =
      Simulate(25, 897, std::filesystem::path(HEXPOP_TEST_FIXTURES) / "scripts" / "25-over-with-a-shot-settled.txt",
               // The wheel this script was made on, kept as it was when the shipped levels moved.
               std::string(HEXPOP_SOURCE_ASSETS) + "/../tests/e2e/levels");
  EXPECT_NE(report.find("\"state\": \"GameOver\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"shotsFired\": 14"), std::string::npos) << report;
}

// Holds the shot in flight where it is, its behaviour off: it never stops nor settles.
struct ShotHolder : Component {
  void LateUpdate() override {
    GameObject* shot = mainscript::Instance ? mainscript::Instance->newBall2.get() : nullptr;
    if (!shot) return;
    if (ball* b = shot->GetComponent<ball>()) b->SetEnabled(false);
    if (Rigidbody2D* body = shot->GetComponent<Rigidbody2D>()) {
      body->SetBodyType(BodyType::kKinematic);
      body->SetVelocity({0, 0});
    }
  }
};

// A shot's wait and the wait for the end both time out with a failure, which simulate
// turns into exit code 2.
TEST(Simulate, AShotThatNeverComesToRestFailsBothWaits) {
  auto game = testing::StartFixture(1);
  ASSERT_TRUE(game->CloseGoalPanel());
  game->engine().CreateObject("holder")->AddComponent<ShotHolder>();
  ScriptAction shoot;
  shoot.kind = ScriptAction::Kind::kShoot;
  shoot.y = 3;
  EXPECT_EQ(game->Perform(shoot), std::optional<std::string>("the shot did not come to rest within 60 s"));
  EXPECT_EQ(game->shotsFired(), 1);
  EXPECT_FALSE(game->RunToStableEnd(10));
}

// The waits of a script may add up to a day of game time, not a second more; the line that
// passes it is named. Shots between them do not count.
TEST(Simulate, AScriptWaitsAtMostADayInAll) {
  std::string day;
  for (int i = 0; i < 24; ++i) day += "wait 3600\nshoot 0 3\n";
  const ScriptParse whole = ParseShotScript(day, "day.txt");
  EXPECT_EQ(whole.error, "");
  EXPECT_EQ(whole.actions.size(), 48u);
  const ScriptParse over = ParseShotScript(day + "wait 0.01\n", "day.txt");
  EXPECT_EQ(over.error, "day.txt, line 49: the waits add up to more than 24 hours of game time");
  EXPECT_TRUE(over.actions.empty());
}

TEST(Simulate, NoRestWithinTheTimeIsNoStableEnd) {
  auto game = testing::StartFixture(1);
  ASSERT_TRUE(game->CloseGoalPanel());
  ASSERT_TRUE(game->RunUntil(testing::Launchable, 5));
  // The argument caps the run in seconds. The field is as quiet as in the test of the two-second
  // end, so only the cap can make this false.
  EXPECT_FALSE(game->RunToStableEnd(1)) << "two quiet seconds cannot pass in one";
}

}  // namespace
}  // namespace hp
