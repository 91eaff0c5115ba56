// Bugs: brought by the combo in a colour set by its count, paying when a bubble bumps into
// a seated one, dropping a bubble from colour 2, and leaving when the combo breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "creatures/bug.h"
#include "creatures_fixture.h"
#include "play/grid.h"
#include "shot_support.h"
#include "ui/sound_base.h"

namespace hp {
namespace {

using testing::Audio;
using testing::FlyingBubble;
using testing::OpenPlay;

// That is 2.5 s, and the extra 0.1 s lets the landing itself finish.
constexpr double kHopDone = 2.6;  // the slowest hop lasts 1 / 0.4 s

std::vector<Bug*> AllBugs(HeadlessGame& game) { return game.engine().FindObjectsOfType<Bug>(); }

// The combo step brings a bug from `from`; returns the new one (none when nothing came).
Bug* ComboStep(HeadlessGame& game, int count, Vec3 from = {0, 0, 0}) {
  // The new bug is found by comparing the lists from before and after, so the result does not
  // depend on where a bug is listed.
  const std::vector<Bug*> before = AllBugs(game);
  // Must be set before the count changes, since a bug brought by the count sets off from lastBall.
  mainscript::lastBall = from;
  mainscript::Instance->SetComboCount(count);
  for (Bug* b : AllBugs(game))
    if (std::find(before.begin(), before.end(), b) == before.end()) return b;
  return nullptr;
}

// Sends a bubble into the bug as a shot would come: from the field's side (the wall is
// behind the bug), slightly downward, at 17 units a second, so both of the bubble's shapes
// meet the bug in one step. True once the bug has paid; the bubble is made on first call.
bool Bump(HeadlessGame& game, Ref<GameObject>& bubble, const Bug& bug, double settle = 0.2) {
  const Vec3 seat = bug.gameObject().position();
  // The field lies toward x = 0, so a bug on the left is approached from its right (side = 1) and
  // one on the right from its left (side = -1).
  const float side = seat.x < 0 ? 1.0f : -1.0f;
  // 0.27 is 0.3 * 0.9, the same slope as the velocity below, so the straight path from here leads
  // to the seat's centre.
  const Vec3 at = seat + Vec3{0.9f * side, 0.27f, 0};
  // A bubble passed in again is moved rather than replaced, so its count of bugs hit carries over
  // from one bump to the next.
  if (!bubble) bubble = FlyingBubble(at, {});
  bubble->SetPosition(at);
  bubble->GetComponent<Rigidbody2D>()->SetVelocity(Vec2{-side, -0.3f} * 17.0f);
  // A change of score is the sign of a hit. The bubble gets half a second to cause one, and the
  // settling time runs even if it misses.
  const int score = mainscript::score;
  const bool hit = game.RunUntil([&] { return mainscript::score != score; }, 0.5);
  game.RunSeconds(settle);  // the bump animation is over, the bubble has rebounded
  return hit;
}

TEST(Bug, EveryLevelStartsWithTwoBugsHoppingToTheirPlaces) {
  auto game = OpenPlay(0);
  ASSERT_TRUE(game);
  std::vector<Bug*> seated = SeatedBugs(game->engine());
  ASSERT_EQ(seated.size(), 2u) << "both places are taken at once";
  for (Bug* b : seated) {
    EXPECT_EQ(b->color, 0);
    EXPECT_TRUE(b->gameObject().GetComponent<CircleCollider2D>()->isTrigger()) << "shots pass through while it hops";
  }
  game->RunSeconds(kHopDone);
  for (Bug* b : seated) {
    EXPECT_NEAR(Length(b->gameObject().localPosition()), 0, 1e-5) << "sits on its place";
    EXPECT_FALSE(b->gameObject().GetComponent<CircleCollider2D>()->isTrigger());
  }
  // Besides the goal panel's own sound: it came up once, and was closed, meanwhile.
  EXPECT_EQ(Audio(*game).CountOf(SoundBase::Instance->swish[0]), 2 + 1) << "one landing sound each";
}

// The expected colours fit a rule where multiples of 5 give colour 2 and other multiples of 3 give
// colour 1. 15 is a multiple of both and gives 2, which pins the order of the two checks.
TEST(Bug, TheComboCountSetsTheNewBugsColour) {
  struct Case {
    int combo, color;
  } cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 2}, {6, 1}, {10, 2}, {15, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combo);
    // A fresh game for each case, so two bugs are seated beforehand and the new one makes three.
    auto game = OpenPlay();
    ASSERT_TRUE(game);
    const Vec3 from{1.2f, 0.4f, 0};
    Bug* bug = ComboStep(*game, c.combo, from);
    ASSERT_NE(bug, nullptr);
    EXPECT_EQ(bug->color, c.color);
    EXPECT_EQ(bug->gameObject().GetComponent<SpriteRenderer>()->sprite(), bug->textures[std::size_t(c.color)]);
    EXPECT_NEAR(Distance(bug->gameObject().position(), from), 0, 1e-4) << "it sets off from the last shot";
    EXPECT_EQ(SeatedBugs(game->engine()).size(), 3u);
  }
}

// Covers the full board: first plain bugs are left to promote, then none are.
TEST(Bug, WithSixSeatedACountPromotesAPlainBugOrChangesNothing) {
  auto game = OpenPlay();
  ASSERT_TRUE(game);
  // Two bugs from the start plus these four fill the six places.
  for (int n = 1; n <= 4; ++n) ASSERT_NE(ComboStep(*game, n), nullptr);
  auto colours = [&] {
    std::multiset<int> c;
    for (Bug* b : SeatedBugs(game->engine())) c.insert(b->color);
    return c;
  };
  ASSERT_EQ(colours(), (std::multiset<int>{0, 0, 0, 0, 0, 1}));  // the start's two, then 0 0 1 0
  // The counts run 10, 9, 8, 7, 6 while the plain bugs go from 5 to 0. A count of 10 would bring a
  // colour-2 bug if there were room, but here it too just turns one plain bug into colour 1.
  for (int plain = 5; plain > 0; --plain) {
    EXPECT_EQ(ComboStep(*game, 5 + plain), nullptr) << "no room for a seventh";
    EXPECT_EQ(colours().count(0), std::size_t(plain - 1)) << "one plain bug turned colour 1";
  }
  const std::multiset<int> before = colours();
  // No plain bug is left, so a further count must leave both the colours and the number of bugs
  // alone.
  EXPECT_EQ(ComboStep(*game, 11), nullptr);
  EXPECT_EQ(colours(), before);
  EXPECT_EQ(AllBugs(*game).size(), 6u);
}

// The points work out as 25 * (colour + 1) * bump counter, where the counter belongs to the bubble
// and stops at 2. A colour-2 bug bumped first pays 25 * 3 * 1 = 75; it is then colour 1, so the
// second bump pays 25 * 2 * 2 = 100.
TEST(Bug, ABubblePaysPerBugColourAndPerBumpCounter) {
  struct Case {
    const char* what;
    std::vector<int> bugs;  // index into the two seated bugs, in bump order
    std::vector<int> colors;
    std::vector<int> points;
  } cases[] = {
      {"two plain bugs, then the first again", {0, 1, 0}, {0, 0}, {25, 50, 50}},
      {"a colour-1 bug first", {0, 1}, {1, 0}, {50, 50}},
      {"a colour-2 bug, which is colour 1 when bumped again", {0, 0}, {2, 0}, {75, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = OpenPlay(kHopDone);
    ASSERT_TRUE(game);
    std::vector<Bug*> seated = SeatedBugs(game->engine());
    ASSERT_EQ(seated.size(), 2u);
    // Colours are set by hand, so the payouts can be checked without playing up to the combo that
    // would bring such bugs.
    for (std::size_t i = 0; i < c.colors.size(); ++i) seated[i]->ChangeColor(c.colors[i]);
    Ref<GameObject> bubble;
    for (std::size_t i = 0; i < c.bugs.size(); ++i) {
      const int before = mainscript::score;
      // The same bubble makes the whole series of bumps; a new one each time would start again at
      // counter 1 and pay the lower amount.
      ASSERT_TRUE(Bump(*game, bubble, *seated[std::size_t(c.bugs[i])])) << "bump " << i;
      EXPECT_EQ(mainscript::score - before, c.points[i]) << "bump " << i;
      EXPECT_EQ(bubble->GetComponent<ball>()->HitBug1(), std::min<int>(int(i) + 1, 2));
    }
  }
}

TEST(Bug, AColourTwoBugDropsOneBubbleAndTurnsColourOne) {
  auto game = OpenPlay(kHopDone);
  ASSERT_TRUE(game);
  Bug& bug = *SeatedBugs(game->engine()).front();
  bug.ChangeColor(2);
  const Vec3 seat = bug.gameObject().position();
  // Collects the bubbles now marked as falling. It has to be empty before the bump, so that
  // whatever it finds afterwards was dropped by the bug.
  auto falling = [&] {
    std::vector<ball*> f;
    for (ball* b : game->engine().FindObjectsOfType<ball>())
      if (b->falling) f.push_back(b);
    return f;
  };
  ASSERT_TRUE(falling().empty());
  // Clears the landing sounds from the opening, so the counts below belong to the bump.
  Audio(*game).Clear();
  const int before = mainscript::score;
  Ref<GameObject> bubble;
  // No settling time here: the dropped bubble has to be looked at before it falls far from its
  // starting height.
  ASSERT_TRUE(Bump(*game, bubble, bug, 0));
  EXPECT_EQ(mainscript::score - before, 75);
  EXPECT_EQ(bug.color, 1);
  EXPECT_EQ(bug.gameObject().GetComponent<SpriteRenderer>()->sprite(), bug.textures[1]);
  EXPECT_EQ(Audio(*game).CountOf(SoundBase::Instance->combo[5]), 1);
  EXPECT_EQ(Audio(*game).CountOf(SoundBase::Instance->bug), 1);
  const std::vector<ball*> dropped = falling();
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0]->gameObject().layer(), layer::kFalling);
  // The bubble starts one unit above the seat and can only have sunk since, so this bound is tight
  // up to rounding, while the next line allows 0.3 for the fall so far.
  EXPECT_LT(dropped[0]->gameObject().position().y, seat.y + 1.0f + 1e-3f);
  EXPECT_NEAR(dropped[0]->gameObject().position().y, seat.y + 1.0f, 0.3f) << "it starts one unit above the bug";
}

TEST(Bug, ABugStillHoppingIsNotHit) {
  auto game = OpenPlay(kHopDone);
  ASSERT_TRUE(game);
  Bug* bug = ComboStep(*game, 1, {0, 1, 0});
  ASSERT_NE(bug, nullptr);
  // Half a second into the hop, well before kHopDone, the new bug is still a trigger and off its
  // place.
  game->RunSeconds(0.5);
  // Right on top of the hopping bug: it passes through without a bump.
  Ref<GameObject> bubble = FlyingBubble(bug->gameObject().position(), {0, 0});
  const int before = mainscript::score;
  game->RunFrames(5);
  EXPECT_EQ(mainscript::score, before);
  EXPECT_EQ(bubble->GetComponent<ball>()->HitBug1(), 0);
  // Seated, the same meeting is a bump.
  game->RunSeconds(kHopDone);
  // The bubble that passed through is used again. Its counter is still 0, so this bump pays the
  // single 25.
  ASSERT_TRUE(Bump(*game, bubble, *bug));
  EXPECT_EQ(mainscript::score - before, 25);
  EXPECT_EQ(bubble->GetComponent<ball>()->HitBug1(), 1);
}

// Limits the sound without limiting the score: the fifth bump in the window pays its 25 points but
// stays silent.
TEST(Bug, FiveBumpsWithinAShortWhileAllPayButOnlyFourSound) {
  auto game = OpenPlay(kHopDone);
  ASSERT_TRUE(game);
  Bug& bug = *SeatedBugs(game->engine()).front();
  Audio(*game).Clear();
  const int before = mainscript::score;
  const double start = game->engine().time();
  for (int i = 0; i < 5; ++i) {
    // A new bubble for each bump keeps the counter at 1, so each pays 25 and the total is 125.
    Ref<GameObject> bubble;
    ASSERT_TRUE(Bump(*game, bubble, bug, 0)) << i;
    // One bump each: the bug springing back from its bump would meet this bubble again.
    for (Collider2D* shape : bubble->GetComponents<Collider2D>()) shape->SetEnabled(false);
  }
  // Guards the setup: if the five bumps took longer, the sound window could close between them and
  // the count of four would prove nothing.
  ASSERT_LT(game->engine().time() - start, 0.3);
  EXPECT_EQ(mainscript::score - before, 5 * 25) << "every bump pays";
  const AudioClip& hit = SoundBase::Instance->bug;
  EXPECT_EQ(Audio(*game).CountOf(hit), 4);
  // Lets the window run out, so the late bump adds one sound to the four.
  game->RunSeconds(0.3);
  Ref<GameObject> late;
  ASSERT_TRUE(Bump(*game, late, bug));
  EXPECT_EQ(Audio(*game).CountOf(hit), 5) << "the window has closed";
}

// Up to two bugs leave when the count drops to 0. With fewer than two seated the rest of the
// request is simply dropped, without a warning in the log.
TEST(Bug, TheComboBreakingSendsTwoBugsAway) {
  struct Case {
    int seated, left;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seated);
    auto game = OpenPlay(kHopDone);
    ASSERT_TRUE(game);
    while (int(SeatedBugs(game->engine()).size()) > c.seated) SeatedBugs(game->engine()).front()->MoveOut();
    // The start gives two bugs at most, so the case with three needs one more from the combo.
    if (c.seated == 3) ComboStep(*game, 1);
    game->RunSeconds(2);  // the ones sent off for the setup are gone
    ASSERT_EQ(int(SeatedBugs(game->engine()).size()), c.seated);
    Audio(*game).Clear();
    // A baseline, since opening the level may have logged warnings of its own.
    const int warnings = testing::Warnings(*game);
    mainscript::Instance->SetComboCount(0);
    EXPECT_EQ(int(SeatedBugs(game->engine()).size()), c.left) << "they leave their places at once";
    EXPECT_EQ(Audio(*game).CountOf(SoundBase::Instance->bugDissapier), c.seated - c.left);
    // A shot waiting right above a leaving bug is not knocked about as the bug climbs by.
    Ref<GameObject> still;
    // A bug without a parent has given up its place and is leaving. One bubble is put in the way
    // of the first such bug; in the case with nobody seated there is none.
    for (Bug* b : AllBugs(*game))
      if (!b->gameObject().parentPtr() && !still) still = FlyingBubble(b->gameObject().position() + Vec3{0, 1, 0}, {});
    const Vec3 stillAt = still ? still->position() : Vec3{};
    const int score = mainscript::score;
    game->RunSeconds(1.0);
    if (still) {
      EXPECT_NEAR(Distance(still->position(), stillAt), 0, 1e-4) << "the bug passed through it";
      EXPECT_EQ(mainscript::score, score);
    }
    for (Bug* b : AllBugs(*game)) {
      if (!b->gameObject().parentPtr()) {
        EXPECT_GT(b->gameObject().position().y, -1.0f) << "climbing away";
      }
    }
    // Together with the second above this makes 1.8 s from the break until the leaving bugs must
    // be destroyed.
    game->RunSeconds(0.8);
    EXPECT_EQ(int(AllBugs(*game).size()), c.left) << "gone off the top";
    EXPECT_EQ(testing::Warnings(*game), warnings);
  }
}

// Goes through the real matching code instead of setting the combo count directly, so it also
// checks that matches raise the count and a miss resets it.
TEST(Bug, ThreeMatchesInARowBringBugsFromEachShotTheThirdOfColourOne) {
  auto game = OpenPlay(kHopDone);
  ASSERT_TRUE(game);
  creatorBall& builder = *creatorBall::Instance;
  mainscript& m = *mainscript::Instance;
  struct Shot {
    int col;
    BallColor color;
    int combo, bugColor;
  } shots[] = {{0, BallColor::green, 1, 0}, {3, BallColor::red, 2, 0}, {6, BallColor::violet, 3, 1}};
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.combo);
    GameObject* cell = builder.GetSquare(2, s.col);
    GameObject* shot = builder.createBall(cell->position(), s.color, false, 2);
    // Cell and bubble are linked in both directions, as for a landed shot, before the match is
    // resolved.
    cell->GetComponent<Grid>()->SetBusy(shot->self());
    shot->GetComponent<ball>()->mesh = cell->self();
    game->RunFrames(1);
    const std::vector<Bug*> before = AllBugs(*game);
    // Set before the match is resolved, because the bug it brings starts from this point.
    mainscript::lastBall = shot->position();
    shot->GetComponent<ball>()->checkNearestColor();
    m.StartRoutine(m.destroyAloneBall());
    ASSERT_EQ(m.ComboCount(), s.combo);
    std::vector<Bug*> after = AllBugs(*game);
    ASSERT_EQ(after.size(), before.size() + 1);
    // Relies on FindObjectsOfType listing the newest bug last.
    Bug* made = after.back();
    EXPECT_EQ(made->color, s.bugColor);
    EXPECT_NEAR(Distance(made->gameObject().position(), mainscript::lastBall), 0, 1e-4);
    game->RunSeconds(2);
  }
  // A miss breaks the combo: two of the five leave.
  GameObject* cell = builder.GetSquare(2, 10);
  GameObject* miss = builder.createBall(cell->position(), BallColor::blue, false, 2);
  cell->GetComponent<Grid>()->SetBusy(miss->self());
  game->RunFrames(1);
  // No blue neighbour matches here, so the check alone must reset the count; destroyAloneBall is
  // not started.
  miss->GetComponent<ball>()->checkNearestColor();
  EXPECT_EQ(m.ComboCount(), 0);
  EXPECT_EQ(SeatedBugs(game->engine()).size(), 3u);
}

TEST(Bug, AShotFiredAtASeatedBugBumpsItAndPlayGoesOn) {
  auto game = OpenPlay();
  ASSERT_TRUE(game);
  // Counts 1 to 4 add four bugs to the starting two, so the lowest place is sure to be occupied.
  for (int n = 1; n <= 4; ++n) ComboStep(*game, n);
  game->RunSeconds(kHopDone);
  Bug* low = nullptr;  // the lowest place on the left
  for (Bug* b : SeatedBugs(game->engine()))
    if (b->gameObject().parentPtr()->name() == "Place3") low = b;
  ASSERT_NE(low, nullptr) << "all six places are taken";
  ASSERT_TRUE(game->RunUntil(testing::Launchable, 5));
  // Released on the line from the catapult through the bug, just above the catapult line.
  const Vec3 from = testing::CatapultBubble()->position();
  const Vec3 toward = low->gameObject().position() - from;
  // Scales the line so that its y lands on -1.45. With from.y = -2 and toward.y = 2, for example,
  // the factor is 0.55 / 2 = 0.275, and x moves by the same share.
  const Vec3 release = from + toward * ((-1.45f - from.y) / toward.y);
  const int before = mainscript::score;
  Ref<GameObject> shot = testing::Fire(*game, release.xy());
  ASSERT_TRUE(testing::Flying(shot));
  ASSERT_TRUE(game->RunUntil([&] { return mainscript::score != before; }, 1));
  // First bump of a new shot, so the counter is 1 and the bug's colour alone sets the pay: 25, 50
  // or 75.
  EXPECT_EQ(mainscript::score - before, 25 * (low->color + 1));
  EXPECT_EQ(shot->GetComponent<ball>()->HitBug1(), 1);
  EXPECT_TRUE(game->RunUntil(testing::Launchable, 5)) << "the next shot can be fired";
}

}  // namespace
}  // namespace hp
