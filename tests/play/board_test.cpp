// The field as the builder lays it out, on fixture levels through the headless game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <unistd.h>

#include "game_fixture.h"
#include "play/creator_ball.h"
#include "play/grid.h"
#include "level/level_data.h"
#include "level/level_keys.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "progress/init_script.h"
#include "platform/render.h"

namespace hp {
namespace {

using testing::StartFixture;

// Rows 0 to 70 of 11 cells make 71 * 11 = 781 squares, and the added row makes 792. Columns are
// 0.67 apart and rows 0.58, and odd rows are shifted by about half a column.
TEST(Board, GridGeometryAndAddedRows) {
  auto game = StartFixture(1);
  game->RunFrames(1);
  creatorBall& b = *creatorBall::Instance;
  // Stops the test if the grid was not built, since the lookups below go straight through the
  // returned cells.
  ASSERT_EQ(b.squares.size(), 781u);
  EXPECT_EQ(b.lastRow, 70);
  const Vec3 c00 = b.GetSquare(0, 0)->position();
  const Vec3 c10 = b.GetSquare(1, 0)->position();
  const Vec3 c20 = b.GetSquare(2, 0)->position();
  EXPECT_NEAR(c10.x - c00.x, 0.33f, 1e-4);
  EXPECT_NEAR(c00.y - c10.y, 0.58f, 1e-4);
  // Two rows down the shift is gone again, so cells of even rows share their x.
  EXPECT_NEAR(c20.x, c00.x, 1e-4);
  EXPECT_NEAR(c00.y - c20.y, 1.16f, 1e-4);
  EXPECT_NEAR(b.GetSquare(0, 1)->position().x - c00.x, 0.67f, 1e-4);

  b.AddMesh();
  EXPECT_EQ(b.squares.size(), 792u);
  EXPECT_EQ(b.lastRow, 71);
  const Vec3 c71 = b.GetSquare(71, 0)->position();
  const Vec3 c70 = b.GetSquare(70, 0)->position();
  EXPECT_NEAR(c71.x - c70.x, 0.33f, 1e-4) << "row 71 is odd: shifted";
  EXPECT_NEAR(c70.y - c71.y, 0.58f, 1e-4) << "and lines up with the rows above";
}

// Map row 0 has 9 bubbles in 11 places. The 9 become targets and the 2 gaps count as already won,
// which is why the counter starts at 2 and not at 0.
TEST(Board, BubblesSitOnTheirCellsAndTopRowMakesTargets) {
  auto game = StartFixture(1);
  // Cells and bubbles are linked by a routine that runs after the board is built, so the Busy
  // checks need these frames.
  game->RunFrames(2);
  creatorBall& b = *creatorBall::Instance;
  GameObject* container = game->engine().Find("-Ball");
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->childCount(), 31) << "9 + 11 + 11 bubbles in the fixture";
  int targets = 0;
  for (const auto& child : container->children()) {
    ball* bb = child->GetComponent<ball>();
    ASSERT_NE(bb, nullptr);
    EXPECT_FALSE(bb->enabled()) << "board bubbles are inert";
    EXPECT_EQ(child->layer(), 9);
    targets += bb->isTarget;
  }
  EXPECT_EQ(targets, 9) << "every bubble of map row 0";
  // The two empty top-row places got stars that count at once.
  EXPECT_EQ(mainscript::Instance->TargetCounter, 2);
  // Each cell is linked to its bubble once the linking routine has run.
  GameObject* cell = b.GetSquare(1, 4);
  ASSERT_NE(cell->GetComponent<Grid>()->Busy(), nullptr);
  // Only x and y are compared; the depth of a bubble and of its cell may differ.
  EXPECT_TRUE(PointsEqual(cell->GetComponent<Grid>()->Busy()->position().xy(), cell->position().xy()));
  // One of the two gaps in the top row: a cell without a bubble has no occupant.
  EXPECT_EQ(b.GetSquare(0, 2)->GetComponent<Grid>()->Busy(), nullptr);
}

TEST(Board, OtherModesHaveNoTopRowTargets) {
  // Fixture 1 gets both targets and stars from its top row; these two must get neither, or they
  // would start with progress nobody earned.
  for (int level : {2, 4}) {
    auto game = StartFixture(level);
    game->RunFrames(2);
    int targets = 0;
    for (const auto& child : game->engine().Find("-Ball")->children())
      targets += child->GetComponent<ball>()->isTarget;
    EXPECT_EQ(targets, 0) << "level " << level;
    EXPECT_EQ(mainscript::Instance->TargetCounter, 0) << "no stars in level " << level;
  }
}

// Map row r sits on cell row r + 6, so map row 0 is looked up at cell row 6 and the centre, one
// map row further down, at cell row 7.
TEST(Board, RoundedLevelsStartSixRowsDownAndShowTheGoalAtOnce) {
  auto game = StartFixture(2);
  game->RunFrames(2);
  creatorBall& b = *creatorBall::Instance;
  // Map row 0, column 5 holds green: it sits on cell row 6.
  GameObject* cell = b.GetSquare(6, 5);
  GameObject* occupant = cell->GetComponent<Grid>()->Busy();
  ASSERT_NE(occupant, nullptr);
  EXPECT_EQ(occupant->tag(), "green");
  EXPECT_EQ(b.GetSquare(7, 5)->GetComponent<Grid>()->Busy()->tag(), "centerball");
  EXPECT_EQ(GamePlay::GameStatus(), GameState::PreTutorial);
  EXPECT_TRUE(game->engine().FindAny("Canvas/PreTutorial")->activeSelf());
  // The field is lifted by 3 once, and later rows still line up.
  const float top = game->engine().Find("Creator")->position().y;
  EXPECT_NEAR(b.GetSquare(0, 0)->position().y, top, 1e-4);
  EXPECT_NEAR(game->engine().Find("-Meshes")->position().y, 3, 1e-4);
  // The new row must be placed from the lifted field. Taken from the height before the lift, it
  // would stand 3 units away from row 70 and not 0.58.
  b.AddMesh();
  EXPECT_NEAR(b.GetSquare(71, 0)->position().y, b.GetSquare(70, 0)->position().y - 0.58f, 1e-4);
}

TEST(Board, NoOpeningScrollWhenEveryBubbleStandsHigh) {
  auto game = StartFixture(1);
  GameObject* meshes = game->engine().Find("-Meshes");
  const float before = meshes->position().y;
  // The state must arrive by itself within 5 seconds, even though there is nothing to scroll.
  ASSERT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::PreTutorial; }, 5));
  EXPECT_FLOAT_EQ(meshes->position().y, before);
  // The blocked state has passed by now, so only the log can show that the game went through it.
  EXPECT_TRUE(game->engine().log().Contains("GAME_STATE -> BlockedGame"));
  EXPECT_TRUE(game->engine().FindAny("Canvas/PreTutorial")->activeSelf());
}

// Creator is put at -4 + 0.58 * 15 = 4.7, and row 15 lies 8.7 below it, at -4. The scroll then
// lifts the field by 5.2, which brings that row to 1.2.
TEST(Board, OpeningScrollLiftsTheLowestBubbleToItsHeight) {
  auto game = StartFixture(3);
  // Put row 15 exactly at y = -4 before the builder starts.
  GameObject* creator = game->engine().Find("Creator");
  const Vec3 p = creator->localPosition();
  // Has to come before the first frame: the builder places the rows from the position of Creator.
  creator->SetLocalPosition({p.x, -4 + 0.58f * 15, p.z});
  GameObject* meshes = game->engine().Find("-Meshes");
  const float before = meshes->position().y;
  // Halfway through, the field is on its way, slowing down towards the end.
  game->RunSeconds(0.8);
  const float partway = meshes->position().y - before;
  EXPECT_GT(partway, 0.5f);
  // Together the two bounds show a field in motion, neither still waiting nor already at its goal.
  EXPECT_LT(partway, 5.2f);
  ASSERT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::PreTutorial; }, 5));
  EXPECT_NEAR(meshes->position().y - before, 5.2f, 1e-3);
  // The whole move takes about a second and a half.
  EXPECT_NEAR(game->engine().time(), 1.6, 0.15);
}

TEST(Board, AfterAShotALowBubbleAddsARowAndLiftsTheField) {
  auto game = StartFixture(1);
  // The goal panel has to be closed first, as the case is about a game in play and ends by
  // expecting Playing.
  ASSERT_TRUE(game->CloseGoalPanel());
  Engine& e = game->engine();
  GameObject* meshes = e.Find("-Meshes");
  // Lower the field so that its lowest row stands at y = -1.0 and the top is well below 5.
  float lowest = 100;
  for (const auto& child : e.Find("-Ball")->children()) lowest = std::min(lowest, child->position().y);
  // The shift is the wanted height minus the present one: with the lowest bubble at 2.0 it is
  // -3.0, which brings that bubble to -1.0.
  meshes->Translate({0, -1.0f - lowest, 0});
  const float before = meshes->position().y;
  creatorBall& b = *creatorBall::Instance;
  const std::size_t cells = b.squares.size();
  // Called directly, so no shot is needed and none can change the board before the measurement.
  b.MoveLevelDown();
  game->RunSeconds(2.5);
  EXPECT_EQ(b.squares.size(), cells + 11) << "one row of cells added";
  // The lowest bubble ends at -1.0 + 1.2 = 0.2.
  EXPECT_NEAR(meshes->position().y - before, 1.2f, 1e-3);
  // The state has to return to Playing after the scroll, or the player could not shoot on.
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing);
}

TEST(Board, ADownwardScrollStopsOnceTheTopBorderIsInView) {
  auto game = StartFixture(1);
  ASSERT_TRUE(game->CloseGoalPanel());
  Engine& e = game->engine();
  GameObject* meshes = e.Find("-Meshes");
  GameObject* top = e.Find("TopBorder");
  // Raise the field so its top border is just out of view: the scroll would go down a lot.
  meshes->Translate({0, 5.6f - top->position().y, 0});
  const float before = meshes->position().y;
  creatorBall::Instance->MoveLevelDown();
  game->RunSeconds(2.5);
  // Old height minus new height, so a downward move is positive.
  const float moved = before - meshes->position().y;
  EXPECT_GT(moved, 0);
  // The border is looked at frame by frame, so the field passes 5.5 by part of a frame's step. The
  // exact distance depends on that step, hence a range and not the bare 0.1.
  EXPECT_LT(moved, 0.5f) << "it stops at the first frame with the border at or below 5.5";
  EXPECT_LE(top->position().y, 5.5f);
}

TEST(Board, ShippedLevelsAllLoad) {
  const std::filesystem::path dir = std::filesystem::path(HEXPOP_SOURCE_ASSETS) / "Levels";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".txt") continue;
    // The file name is the level number, "12.txt" being level 12. A text file here with a name
    // that doesn't start with a number makes stoi throw and fails the test.
    const int level = std::stoi(entry.path().stem().string());
    HeadlessOptions o;
    o.level = level;
    // The search for warnings below reads this log.
    o.captureLog = true;
    std::string error;
    auto game = HeadlessGame::Start(std::move(o), &error);
    ASSERT_TRUE(game) << error;
    ++count;
    game->RunFrames(2);
    // Matches the bare text "level ", so any log line with these words fails the level, whether it
    // is meant as a warning or not.
    EXPECT_FALSE(game->engine().log().Contains("level ")) << "level " << level << " warned";
    EXPECT_GT(game->engine().Find("-Ball")->childCount(), 0) << "level " << level;
    EXPECT_GT(LevelData::LimitAmount(), 0) << "level " << level;
    EXPECT_LT(mainscript::Instance->TargetCounter, 6) << "level " << level << " would be won at once";
  }
  // Without this the test would pass on a folder with no level files, as the loop would check
  // nothing.
  EXPECT_GE(count, 20);
}

// A failed start gives back no game and puts the reason in the string. A level that can't be
// parsed must name its number and line; for level 99 only the number is checked.
TEST(Board, BrokenLevelIsRefusedWithItsLine) {
  std::string error;
  EXPECT_FALSE(HeadlessGame::Start(testing::FixtureOptions(6), &error));
  EXPECT_NE(error.find("level 6"), std::string::npos) << error;
  EXPECT_NE(error.find("line 4"), std::string::npos) << error;
  EXPECT_FALSE(HeadlessGame::Start(testing::FixtureOptions(99), &error));
  EXPECT_NE(error.find("level 99"), std::string::npos) << error;
}

TEST(Board, CellsAreNumberedInTheOrderTheyAreMade) {
  auto game = StartFixture(1);
  game->RunFrames(1);
  creatorBall& b = *creatorBall::Instance;
  b.AddMesh();
  std::set<std::string> names;
  for (std::size_t i = 0; i < b.squares.size(); ++i) {
    // Indices start at 0 and names at 1: squares[0] is "Mesh1" and the last one, squares[791], is
    // "Mesh792". The row from AddMesh has to carry the numbering on.
    ASSERT_EQ(b.squares[i]->name(), "Mesh" + std::to_string(i + 1));
    names.insert(b.squares[i]->name());
  }
  // A set drops duplicates, so 792 entries for 792 cells means that no name is used twice.
  EXPECT_EQ(names.size(), 792u);
}

// A folder of level files made for one case, removed with it.
struct LevelDir {
  // The process id is part of the name, so test processes running side by side don't share or
  // delete each other's folder.
  std::filesystem::path path;
  explicit LevelDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / ("hexpop-board-" + std::to_string(::getpid()) + "-" + name)) {
    std::filesystem::create_directories(path);
  }
  ~LevelDir() {
    std::error_code ec;
    // The overload with an error code doesn't throw on a failed removal, which matters because an
    // exception leaving a destructor ends the program.
    std::filesystem::remove_all(path, ec);
  }
  void Add(int level, const std::filesystem::path& from) {
    // copy_file throws if the target exists, so each level number can be added to a folder only
    // once.
    std::filesystem::copy_file(from, path / (std::to_string(level) + ".txt"));
  }
};

TEST(Board, UnreadableStoredLevelOpensTheFirstLevelThatReads) {
  const std::string fixtures = HEXPOP_TEST_FIXTURES;
  const std::string bad = fixtures + "/bad-levels";
  // Level 1 broken and level 3 good: the search goes on past level 1.
  LevelDir laterGood("later-good");
  laterGood.Add(1, bad + "/2.txt");
  laterGood.Add(3, fixtures + "/levels/1.txt");
  LevelDir none("none");
  none.Add(1, bad + "/3.txt");
  none.Add(2, bad + "/4.txt");
  const struct {
    std::string dir;
    int stored;
    // Empty when no file in the folder can be read and so no board may appear.
    std::optional<int> opened;
    std::string why;
  } cases[] = {
      {bad, 99, 1, "99.txt: no such file; opening level 1 instead"},
      {bad, 5, 1, "5.txt: is a directory, not a file; opening level 1 instead"},
      {bad, 4, 1, "the file has no map row (a level needs at least one); opening level 1 instead"},
      {laterGood.path.string(), 7, 3, "7.txt: no such file; opening level 3 instead"},
      {none.path.string(), 2, std::nullopt, "no level file can be read; the board is not built"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir + " stored " + std::to_string(c.stored));
    // Starts on a good level first, then swaps the folder and the stored number and loads the
    // scene again, so the fallback runs inside a live game.
    auto game = StartFixture(1);
    Engine& e = game->engine();
    SettingsStore& store = e.settings();
    // As a run whose stored level came from an earlier run with other level files.
    e.MountTextDir("Levels", c.dir);
    // Both the folder and the stored number must be set before LoadScene, because the reloaded
    // scene picks its level from them.
    store.SetInt("OpenLevel", c.stored);
    // Drops the messages of the first start, so that the text found below can only come from the
    // reload.
    e.log().Clear();
    e.LoadScene("game");
    game->RunFrames(2);
    EXPECT_TRUE(e.log().Contains(c.why)) << c.why;

    if (!c.opened) {
      // No board: nothing to win, so nothing is stored and no life is added.
      const int lifes = InitScript::Lifes;
      // Long enough for a mistaken win on the empty board to show up in the status, the lives or
      // the store.
      game->RunSeconds(5);
      EXPECT_EQ(e.Find("-Ball")->childCount(), 0);
      EXPECT_NE(GamePlay::GameStatus(), GameState::Win);
      EXPECT_EQ(InitScript::Lifes, lifes);
      // The stored number stays as it was, since no other level was opened in its place.
      EXPECT_EQ(store.GetInt("OpenLevel"), c.stored);
      EXPECT_FALSE(store.HasKey(StarsKey(c.stored)) || store.HasKey(ScoreKey(c.stored)));
      continue;
    }
    EXPECT_EQ(store.GetInt("OpenLevel"), *c.opened);
    EXPECT_EQ(mainscript::Instance->currentLevel, *c.opened);
    EXPECT_EQ(e.Find("-Ball")->childCount(), 31) << "the fixture level's bubbles";
    EXPECT_EQ(LevelData::LimitAmount(), 20.0f);

    // A win is stored for the level that was played, not the one that could not be read.
    ASSERT_TRUE(game->CloseGoalPanel());
    // Star limits far above the score of 500 keep the score from earning stars, so the 2 set by
    // hand is the value expected in the store.
    LevelData::star1 = LevelData::star2 = LevelData::star3 = 1000000;
    mainscript::score = 500;
    mainscript::Instance->stars = 2;
    LevelData::SetLimitAmount(0);
    // The win is set by hand; the case is about where the result is stored, not about how a level
    // is won.
    GamePlay::SetGameStatus(GameState::Win);
    // Storing happens some time after the status changes, so the case waits for the key of the
    // score, for up to 20 seconds.
    ASSERT_TRUE(game->RunUntil([&] { return store.HasKey(ScoreKey(*c.opened)); }, 20));
    EXPECT_EQ(store.GetInt(StarsKey(*c.opened)), 2);
    // When 99 was stored and 1 was opened, a result under 99 would credit a level that was never
    // played.
    EXPECT_FALSE(store.HasKey(StarsKey(c.stored)) || store.HasKey(ScoreKey(c.stored)));
  }
}

}  // namespace
}  // namespace hp
