// Rescue levels: the map token "A" places an animal bubble, which no colour matches; the
// level is won once every animal the map placed has fallen and flown to the counter.
#include <gtest/gtest.h>

#include "level/level_data.h"
#include "platform/random.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "settle.h"

namespace hp {
namespace {

// The pointers are raw and hold only while the animals exist, so a case that lets animals be
// destroyed must turn them into Ref handles first, as the rescue case does.
std::vector<GameObject*> Animals(HeadlessGame& game) { return game.engine().FindAllWithTag(kAnimalTag); }

TEST(LetterTokens, ALeadingLetterNamesItsBubbleAndOtherLettersAreRefused) {
  struct Case {
    const char* row;
    bool read;
    // Expected values from the start of the map; entries past this list are not compared.
    std::vector<int> cells;
    // Keys count from 0 whatever number the row uses: "A 3 A" gives the single entry 0 for red.
    std::map<int, BallColor> palette;
  } cases[] = {
      {"A 3 A", true, {kMapAnimal, 3, kMapAnimal}, {{0, BallColor::red}}},
      {"Ax 0 2", true, {kMapAnimal, 0, 2}, {{0, BallColor::green}}},
      {"Lx 1 Cloud H", true, {kMapLight, 1, kMapCloud, kMapBlackHole}, {{0, BallColor::blue}}},
      {"1 a", false, {}, {}},
      {"1 l", false, {}, {}},
      {"B 1", false, {}, {}},
      {"1 %", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // LevelData is static, so a row that was read would otherwise leave its mode, map and palette
    // behind for the next case.
    LevelData::Reset();
    LevelFileFields fields;
    Random random(1);
    const auto error = ProcessGameDataFromString(std::string("MODE 2\nSIZE 11/70\n") + c.row + "\n", 7, fields, random);
    EXPECT_EQ(!error, c.read) << (error ? error->message : "");
    if (!c.read) {
      // The text asks for MODE 2, so finding Vertical here shows that the mode was not written
      // before the row was refused.
      EXPECT_EQ(LevelData::mode, ModeGame::Vertical) << "a refused file changes nothing";
      continue;
    }
    for (std::size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(LevelData::map[i], c.cells[i]) << "cell " << i;
    EXPECT_EQ(LevelData::colorsDict, c.palette) << "a letter token names no colour";
  }
  // Leaves no map behind for tests that run later in the same process.
  LevelData::Reset();
}

TEST(Animals, TheBuilderPlacesTargetsOfNoColourAndCountsThem) {
  auto game = testing::OpenPlaying(74);
  ASSERT_TRUE(game);
  const auto animals = Animals(*game);
  ASSERT_EQ(animals.size(), 2u);
  for (GameObject* a : animals) {
    EXPECT_TRUE(a->GetComponent<ball>()->isTarget);
    EXPECT_EQ(a->GetComponent<SpriteRenderer>()->sprite(), "bubble_animal");
    EXPECT_EQ(a->parentPtr(), game->engine().Find("-Ball"));
  }
  // This relies on the animal of cell row 2, column 4 coming first in the tag search.
  EXPECT_EQ(creatorBall::Instance->GetSquare(2, 4)->GetComponent<Grid>()->Busy(), animals[0]);
  EXPECT_EQ(mainscript::Instance->TotalTargets, 2);
  EXPECT_EQ(testing::TargetsShown(*game), "0/2");
  EXPECT_EQ(testing::TargetIconShown(*game), "bubble_animal");
  // Must be an ASSERT: the next line reads key 0 with at(), which throws when the key is missing.
  ASSERT_EQ(mainscript::colorsDict.size(), 1u) << "shots are never drawn as animals";
  EXPECT_EQ(mainscript::colorsDict.at(0), BallColor::red);

  // A shot beside both animals matches neither.
  testing::ResolveShot(testing::SettleShot(*game, 3, 4, BallColor::blue));
  // The count takes in the shot itself, so 1 means that no neighbour joined it.
  EXPECT_EQ(mainscript::Instance->countOfPreparedToDestroy, 1);
  game->RunSeconds(2);
  EXPECT_EQ(Animals(*game).size(), 2u);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing);
}

TEST(Animals, TheLevelIsWonWhenTheLastAnimalIsRescued) {
  struct Case {
    const char* what;
    int level;
    // Serves twice: as the counter value to wait for and as the number of animals that must have
    // left the scene.
    int rescued;
    GameState state;
    const char* shown;
  } cases[] = {
      {"both animals hang from the burst stem", 74, 2, GameState::Win, "2/2"},
      {"one animal still hangs from the blue pillar", 75, 1, GameState::Playing, "1/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = testing::OpenPlaying(c.level);
    ASSERT_TRUE(game);
    mainscript& m = *mainscript::Instance;
    std::vector<Ref<GameObject>> animals;
    // A handle turns empty once its object is destroyed, so it can still be tested after the
    // rescue, when a raw pointer would dangle.
    for (GameObject* a : Animals(*game)) animals.push_back(a->self());
    testing::ResolveShot(testing::SettleShot(*game, 1, 5, BallColor::red));
    EXPECT_EQ(m.countOfPreparedToDestroy, 3);
    ASSERT_TRUE(game->RunUntil([&] { return m.TargetCounter == c.rescued; }, 3));
    // The status is read one frame after the counter moved, which gives the game a frame to react
    // to it.
    game->RunFrames(1);
    EXPECT_EQ(GamePlay::GameStatus(), c.state);
    EXPECT_EQ(testing::TargetsShown(*game), c.shown);
    // A destroyed animal can't be asked where it was, so its position is noted before each frame;
    // what remains is its place just before it vanished.
    std::vector<Vec3> last(animals.size());
    for (int f = 0; f < 60; ++f) {
      for (std::size_t i = 0; i < animals.size(); ++i)
        if (animals[i]) last[i] = animals[i]->position();
      game->RunFrames(1);
    }
    // Where the HUD's target counter is.
    const UiRect::Rect r = game->engine().FindAny("Canvas/TopBar/TargetIcon")->GetComponent<UiRect>()->ScreenRect();
    // Bubbles have world positions and the HUD has screen ones, so the centre of the icon is
    // converted before the two are compared.
    const Vec3 counter = game->engine().mainCamera()->ScreenToWorldPoint({r.x + r.w / 2, r.y + r.h / 2});
    int left = 0;
    for (std::size_t i = 0; i < animals.size(); ++i) {
      left += bool(animals[i]);
      if (!animals[i]) {
        EXPECT_LT(Distance(last[i].xy(), counter.xy()), 0.3f) << "it flew to the counter (gravity still pulls it a little)";
      }
    }
    // Both fixtures hold two animals: level 74 leaves 2 - 2 = 0 of them, level 75 leaves 2 - 1 =
    // 1.
    EXPECT_EQ(left, 2 - c.rescued) << "a rescued animal flies off and is gone";
    EXPECT_EQ(m.TargetCounter, c.rescued);
  }
}

}  // namespace
}  // namespace hp
