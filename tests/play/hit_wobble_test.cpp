// The hit wobble, started in-process on fixture boards as the settled shot starts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game_fixture.h"
#include "play/ball.h"
#include "play/main_script.h"
#include "platform/physics.h"

namespace hp {
namespace {

// One bubble's wobble, frame by frame.
struct Track {
  GameObject* bubble;
  Vec3 local;       // where it sat
  float distance;   // from the impact when the wobble started
  float peak = 0;   // largest offset from its place
  Vec3 peakWorld{}; // the world offset at that moment
  int backFrame = -1;  // first frame after the peak at which it sat in its place again
};

class HitWobble : public ::testing::Test {
 protected:
  void Start(int level) {
    game = testing::StartFixture(level);
    ASSERT_TRUE(game->CloseGoalPanel());
    game->RunSeconds(2);  // the field has come to rest
  }
  std::vector<GameObject*> Board() const {
    std::vector<GameObject*> out;
    for (const auto& c : game->engine().Find("-Ball")->children()) out.push_back(c.get());
    return out;
  }
  static ball& Ball(GameObject* g) { return *g->GetComponent<ball>(); }
  // The board bubble nearest to a world point.
  GameObject* Nearest(Vec2 p) const {
    GameObject* best = nullptr;
    for (GameObject* g : Board())
      if (!best || Distance(g->position().xy(), p) < Distance(best->position().xy(), p)) best = g;
    return best;
  }
  // Starts a wobble from `shot` at its place, as the cell search does, and follows every
  // board bubble for `frames` frames.
  std::vector<Track> Wobble(GameObject* shot, int frames) {
    const Vec3 impact = shot->position();
    std::vector<Track> tracks;
    std::vector<Vec3> worldStart;
    for (GameObject* g : Board()) {
      Track t{g, g->localPosition(), Distance(g->position(), impact)};
      tracks.push_back(t);
      worldStart.push_back(g->position());
    }
    Ball(shot).PlayHitAnim(impact);
    for (int f = 1; f <= frames; ++f) {
      game->RunFrames(1);
      for (std::size_t i = 0; i < tracks.size(); ++i) {
        Track& t = tracks[i];
        const float off = Length(t.bubble->localPosition() - t.local);
        if (off > t.peak) {
          t.peak = off;
          t.peakWorld = t.bubble->position() - worldStart[i];
        }
        if (t.peak > 0 && t.backFrame < 0 && PointsEqual(t.bubble->localPosition(), t.local)) t.backFrame = f;
      }
    }
    return tracks;
  }
  std::unique_ptr<HeadlessGame> game;
};

// The push and its pace for a bubble at distance d from the impact, reached by spreading.
float Force(float d) { return 0.15f + 1 / d; }

TEST_F(HitWobble, ANeighbourAtSixTenthsGoesOutEighteenHundredthsAndBack) {
  Start(1);
  GameObject* shot = Nearest({0, 4});
  const Vec3 s = shot->position();
  // Its right-hand neighbour, brought to exactly 0.6 from the impact.
  GameObject* neighbour = Nearest({s.x + 0.67f, s.y});
  ASSERT_NE(neighbour, shot);
  const Vec3 away = Normalized(neighbour->position() - s);
  neighbour->SetPosition(s + away * 0.6f);

  const auto tracks = Wobble(shot, 90);
  int wobbled = 0;
  for (const Track& t : tracks) {
    if (t.bubble == shot) {
      EXPECT_EQ(t.peak, 0) << "the shot sits on the impact and never moves";
      continue;
    }
    if (t.peak == 0) continue;
    ++wobbled;
    const float f = Force(t.distance);
    EXPECT_NEAR(t.peak, f / 10, 1e-4f) << "at " << t.distance;
    const Vec3 from = t.bubble->position() - s;
    EXPECT_LT(AngleBetween(t.peakWorld.xy(), from.xy()), 0.5f) << "pushed away from the impact";
    // Out and back at speed 5·force, each way one unit of its clock; frames and the wait for
    // the physics step add a little.
    const float nominal = 2 / (5 * f);
    ASSERT_GT(t.backFrame, 0) << "back in its place";
    EXPECT_GE(t.backFrame / 60.0f, nominal);
    EXPECT_LE(t.backFrame / 60.0f, nominal + 4 / 60.0f) << "at " << t.distance;
    EXPECT_FALSE(Ball(t.bubble).animStarted);
  }
  EXPECT_EQ(wobbled + 1, int(mainscript::Instance->animTable.size()));

  const auto n = std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.bubble == neighbour; });
  ASSERT_NE(n, tracks.end());
  EXPECT_NEAR(n->peak, 0.18f, 0.002f);
  EXPECT_NEAR(n->backFrame / 60.0f, 0.22f, 0.05f);
}

TEST_F(HitWobble, OnlyTheFirstFiftyReachedJoin) {
  Start(3);  // 176 bubbles
  const std::vector<GameObject*> board = Board();
  ASSERT_GT(board.size(), 100u);
  GameObject* shot = Nearest({0, 0});
  const auto tracks = Wobble(shot, 150);
  EXPECT_EQ(mainscript::Instance->animTable.size(), 50u);
  int moved = 0;
  for (const Track& t : tracks) {
    const bool joined = mainscript::Instance->animTable.count(t.bubble) > 0;
    if (t.peak > 0) {
      ++moved;
      EXPECT_TRUE(joined);
      EXPECT_NE(t.bubble, shot);
    }
    EXPECT_TRUE(PointsEqual(t.bubble->localPosition(), t.local));
    EXPECT_FALSE(Ball(t.bubble).animStarted) << "all done";
  }
  // Every one that joined moved, but the shot on the impact point, which the deep first
  // branch may not even reach back to.
  const bool shotJoined = mainscript::Instance->animTable.count(shot) > 0;
  EXPECT_EQ(moved, 50 - int(shotJoined));
}

TEST_F(HitWobble, AFallingBubbleStopsWobblingWhereItIs) {
  Start(1);
  GameObject* shot = Nearest({0, 4});
  const Vec3 s = shot->position();
  GameObject* faller = Nearest({s.x + 0.67f, s.y});
  GameObject* stayer = Nearest({s.x - 0.67f, s.y});
  ASSERT_TRUE(faller != shot && stayer != shot && faller != stayer);
  const Vec3 stayerHome = stayer->localPosition();
  const Vec3 fallerHome = faller->position();
  Ball(shot).PlayHitAnim(s);
  game->RunFrames(4);  // on the way out
  const Vec3 where = faller->position();
  const float out = Distance(where, fallerHome);
  ASSERT_GT(out, 0.02f);
  ASSERT_LT(out, Force(0.67f) / 10 - 0.02f) << "not yet at the far point";

  Ball(faller).StartFall();
  // Held in the air, so any later move would be the wobble's.
  Rigidbody2D* body = faller->GetComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  body->SetVelocity({0, 0});
  game->RunSeconds(1);
  EXPECT_LT(Distance(faller->position(), where), 1e-4f);
  EXPECT_TRUE(Ball(faller).animStarted) << "cut short, so never cleared";
  EXPECT_TRUE(PointsEqual(stayer->localPosition(), stayerHome));
  EXPECT_FALSE(Ball(stayer).animStarted);
}

TEST_F(HitWobble, TheWheelsCentreIsMarkedAndNeverMoves) {
  Start(2);
  GameObject* centre = nullptr;
  for (GameObject* g : Board())
    if (g->CompareTag("centerball")) centre = g;
  ASSERT_NE(centre, nullptr);
  GameObject* shot = Nearest(centre->position().xy() + Vec2{0.67f, 0});
  ASSERT_NE(shot, centre);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const auto tracks = Wobble(shot, 60);
    int moved = 0;
    for (const Track& t : tracks) {
      if (t.bubble == centre) {
        EXPECT_EQ(t.peak, 0);
      }
      moved += t.peak > 0;
    }
    EXPECT_GT(moved, 0) << "the others wobble";
    EXPECT_TRUE(Ball(centre).animStarted);
  }
  EXPECT_EQ(mainscript::Instance->animTable.count(centre), 0u) << "still marked, so not offered again";
}

TEST_F(HitWobble, PushPointsAwayFromTheImpactOnAnyTurnOfTheWheel) {
  for (float turn : {0.0f, 90.0f, 200.0f, -35.0f}) {
    SCOPED_TRACE(turn);
    Start(2);
    game->engine().Find("-Meshes")->SetLocalRotation(Quat::FromZ(turn));
    GameObject* shot = nullptr;
    for (GameObject* g : Board())
      if (g->CompareTag("red")) shot = g;  // the one below the centre
    ASSERT_NE(shot, nullptr);
    const Vec3 impact = shot->position();
    int moved = 0;
    for (const Track& t : Wobble(shot, 60)) {
      if (t.peak == 0) continue;
      ++moved;
      const Vec3 from = t.bubble->position() - impact;
      EXPECT_LT(AngleBetween(t.peakWorld.xy(), from.xy()), 0.5f) << t.bubble->tag();
      EXPECT_NEAR(Length(t.peakWorld), Force(t.distance) / 10, 1e-4f);
    }
    EXPECT_GE(moved, 2);
  }
}

}  // namespace
}  // namespace hp
