// A frame the change check leaves undrawn must show what a fresh drawing would: shots played on
// a fixture level, each frame offered to the check and also drawn from scratch beside it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game_fixture.h"
#include "game_setup.h"
#include "platform/sdl_draw.h"
#include "platform/sdl_library.h"
#include "shot_support.h"

namespace hp {
namespace {

// One picture kept by the check, one drawn anew every frame, on the same engine frames.
class CheckedAndFresh final : public RenderBackend {
 public:
  explicit CheckedAndFresh(const std::filesystem::path& assets)
      : checkedSurface_(Surface()),
        freshSurface_(Surface()),
        checkedRenderer_(SDL_CreateSoftwareRenderer(checkedSurface_.get())),
        freshRenderer_(SDL_CreateSoftwareRenderer(freshSurface_.get())),
        checked_(checkedRenderer_.get(), assets),
        fresh_(freshRenderer_.get(), assets) {}

  void Draw(Engine& engine) override {
    ++frames;
    if (!checked_.DrawIfChanged(engine)) ++skipped;
    fresh_.Draw(engine);
    const int worst = WorstChannelDifference();
    if (worst > worstDifference) {
      worstDifference = worst;
      worstFrame = frames;
    }
  }

  int frames = 0, skipped = 0;
  int worstDifference = 0, worstFrame = 0;

 private:
  static SDL_Surface* Surface() { return SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32); }

  int WorstChannelDifference() const {
    const auto* a = static_cast<const Uint8*>(checkedSurface_->pixels);
    const auto* b = static_cast<const Uint8*>(freshSurface_->pixels);
    int worst = 0;
    for (int y = 0; y < checkedSurface_->h; ++y)
      for (int x = 0; x < checkedSurface_->w * 4; ++x) {
        const int d = std::abs(int(a[y * checkedSurface_->pitch + x]) - int(b[y * freshSurface_->pitch + x]));
        if (d > worst) worst = d;
      }
    return worst;
  }

  SdlLibrary library_;
  SdlPtr<SDL_Surface> checkedSurface_, freshSurface_;
  SdlPtr<SDL_Renderer> checkedRenderer_, freshRenderer_;
  SdlDraw checked_, fresh_;
};

TEST(SkippedFrames, ShowWhatAFreshDrawingShows) {
  auto target = std::make_unique<CheckedAndFresh>(FindAssetsDir({}));
  CheckedAndFresh& t = *target;
  HeadlessOptions o = testing::FixtureOptions(1);
  o.renderer = std::move(target);
  auto game = testing::StartGame(std::move(o));
  ASSERT_TRUE(game);
  ASSERT_TRUE(game->CloseGoalPanel());
  for (float x : {-1.5f, 0.4f, 2.0f}) {
    ScriptAction shoot;
    shoot.kind = ScriptAction::Kind::kShoot;
    shoot.x = x;
    shoot.y = 3;
    ASSERT_EQ(game->Perform(shoot), std::nullopt);
  }
  game->RunSeconds(4);  // the field settles and stands still
  EXPECT_GT(t.skipped, 60) << "a still field draws nothing";
  EXPECT_LT(t.skipped, t.frames);
  // A copy made at the drawn size may round a tinted pixel by 2; anything missed is far more.
  EXPECT_LE(t.worstDifference, 2) << "frame " << t.worstFrame << " of " << t.frames;
}

}  // namespace
}  // namespace hp
