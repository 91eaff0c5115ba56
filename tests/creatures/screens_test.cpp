// Draws the creatures as a player sees them. The pictures land in $HEXPOP_SHOTS_DIR when it
// is set (for notes and reviews), else in a scratch folder that is removed again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "creatures/bug.h"
#include "creatures/pot.h"
#include "creatures_fixture.h"
#include "play/grid.h"
#include "platform/screenshot.h"

namespace hp {
namespace {

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const char* keep = std::getenv("HEXPOP_SHOTS_DIR");
    keep_ = keep && *keep;
    dir_ = keep_ ? std::filesystem::path(keep)
                 : std::filesystem::temp_directory_path() / ("hexpop-screens-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!keep_) std::filesystem::remove_all(dir_);
  }
  void Save(HeadlessGame& game, const char* name) {
    const auto file = dir_ / name;
    std::string error;
    ASSERT_TRUE(SaveScreenshot(game.engine(), file, &error)) << error;
    EXPECT_GT(std::filesystem::file_size(file), 10000u) << "a drawn scene, not an empty picture";
  }
  std::filesystem::path dir_;
  bool keep_ = false;
};

// A matching bubble put into the cell next to a pair, then resolved as a shot is.
void Match(HeadlessGame& game, int col, BallColor color) {
  creatorBall& builder = *creatorBall::Instance;
  GameObject* cell = builder.GetSquare(2, col);
  GameObject* shot = builder.createBall(cell->position(), color, false, 2);
  cell->GetComponent<Grid>()->SetBusy(shot->self());
  shot->GetComponent<ball>()->mesh = cell->self();
  game.RunFrames(1);
  mainscript::lastBall = shot->position();
  shot->GetComponent<ball>()->checkNearestColor();
  mainscript::Instance->StartRoutine(mainscript::Instance->destroyAloneBall());
}

TEST_F(Screens, APotPayingDoubleWithItsLabel) {
  auto game = testing::OpenPlay();
  ASSERT_TRUE(game);
  mainscript::Instance->SetComboCount(6);
  Pot* pot = nullptr;
  for (Pot* p : game->engine().FindObjectsOfType<Pot>())
    if (p->score == 100) pot = p;
  ASSERT_NE(pot, nullptr);
  const Vec3 above = pot->gameObject().position() + Vec3{0, 2, 0};
  for (float dx : {-0.4f, 0.0f, 0.4f}) testing::DropBubble(above + Vec3{dx, 0.5f * dx, 0});
  const int before = mainscript::score;
  ASSERT_TRUE(game->RunUntil([&] { return mainscript::score != before; }, 2));
  game->RunFrames(4);
  EXPECT_EQ(pot->label->text(), "200");
  EXPECT_GE(testing::PayoutsShown(*game, "200"), 1);
  Save(*game, "creatures_pot_paying.png");
}

TEST_F(Screens, TwoBugsSeatedAfterACombo) {
  auto game = testing::OpenPlay(0.5);
  ASSERT_TRUE(game);
  mainscript::Instance->SetComboCount(0);  // the level's first two leave
  game->RunSeconds(2);
  Match(*game, 0, BallColor::green);
  game->RunSeconds(1);
  Match(*game, 3, BallColor::red);
  game->RunSeconds(2.6);
  EXPECT_EQ(mainscript::Instance->ComboCount(), 2);
  EXPECT_EQ(SeatedBugs(game->engine()).size(), 2u);
  Save(*game, "creatures_bugs_seated.png");
}

}  // namespace
}  // namespace hp
