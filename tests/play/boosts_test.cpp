// The three boosts and the special bubbles, end to end on fixture levels through the boost
// buttons of the play scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "play/color_ball_script.h"
#include "progress/init_script.h"
#include "shot_support.h"

namespace hp {
namespace {

using testing::CatapultBubble;
using testing::Fire;
using testing::Flying;
using testing::Launchable;

// Starts the fixture with the same number of each boost and closes the goal panel. A failed start
// gives back null, which the callers do not check.
std::unique_ptr<HeadlessGame> PlayingWithBoosts(int level, int owned) {
  HeadlessOptions o = testing::FixtureOptions(level);
  o.boosts = owned;
  auto game = testing::StartGame(std::move(o));
  if (game) {
    EXPECT_TRUE(game->CloseGoalPanel());
  }
  return game;
}

// Runs one frame after the press so that its effect can be read at once. An ASSERT here leaves
// only this helper, and the calling test goes on.
void Press(HeadlessGame& game, const char* boost) {
  ScriptAction a;
  a.kind = ScriptAction::Kind::kBoost;
  a.text = boost;
  const auto problem = game.Perform(a);
  // A press that has no effect is not a problem in this sense: the tests press with none left and
  // while paused, and still expect no error.
  ASSERT_FALSE(problem) << *problem;
  game.RunFrames(1);
}

// Reads the saved count itself, not the copy that InitScript keeps, so the tests can compare the
// two.
int Stored(HeadlessGame& game, BoostType b) { return game.engine().settings().GetInt(BoostKey(b)); }

// A bubble counts as gone in three stages: its object no longer exists, its ball is marked
// destroyed, or it has left the layer of board bubbles, as when it falls. The empty handle must be
// tested first, as the other two look through it.
bool Gone(const Ref<GameObject>& g) { return !g || g->GetComponent<ball>()->Destroyed() || g->layer() != layer::kBall; }

// Returns a list of its own, so a caller can destroy or retag bubbles while walking through it.
// Bubbles on other layers, such as those already falling, are left out.
std::vector<Ref<GameObject>> BoardBubbles(HeadlessGame& game) {
  std::vector<Ref<GameObject>> all;
  for (const auto& child : game.engine().Find("-Ball")->children())
    if (child && child->layer() == layer::kBall) all.push_back(child);
  return all;
}

// Gives the first match in the order of the container, or an empty handle when there is none, so
// callers must test the result before using it.
Ref<GameObject> BubbleTagged(HeadlessGame& game, const char* tag) {
  for (const Ref<GameObject>& b : BoardBubbles(game))
    if (b->CompareTag(tag)) return b;
  return {};
}

// True only for the five plain colours, so "cloud", "animal", "light" and the like give false.
bool ColourTag(const std::string& tag) {
  for (BallColor c : {BallColor::blue, BallColor::green, BallColor::red, BallColor::violet, BallColor::yellow})
    if (tag == BallColorName(c)) return true;
  return false;
}

// Waits until the shot has settled and been resolved.
void Settle(HeadlessGame& game) {
  // Both conditions must hold in the same frame; after 10 seconds without that the wait fails.
  ASSERT_TRUE(game.RunUntil([] { return Launchable() && !mainscript::Instance->newBall; }, 10));
}

// With two boosts owned, the first two presses take the count from 2 to 1 to 0 and add 5 moves
// each. The third press must change neither number.
TEST(Boosts, FiveMovesAddsFiveOncePerPressOnlyWhilePlaying) {
  auto game = PlayingWithBoosts(1, 2);
  ASSERT_TRUE(game->RunUntil(Launchable, 5));
  const float moves = LevelData::LimitAmount();
  Press(*game, "five");
  EXPECT_EQ(LevelData::LimitAmount(), moves + 5);
  EXPECT_EQ(Stored(*game, BoostType::FiveBallsBoost), 1);
  EXPECT_EQ(InitScript::Instance->FiveBallsBoost, 1) << "the mirrored count follows the store";
  Press(*game, "five");
  EXPECT_EQ(LevelData::LimitAmount(), moves + 10);
  // None left: nothing more, and the count stays at 0.
  Press(*game, "five");
  EXPECT_EQ(LevelData::LimitAmount(), moves + 10);
  EXPECT_EQ(Stored(*game, BoostType::FiveBallsBoost), 0);
  // Asks the spending method directly, without the button, so the refusal at 0 does not rest on
  // the button alone.
  EXPECT_EQ(InitScript::Instance->SpendBoost(BoostType::FiveBallsBoost), false);
  EXPECT_EQ(Stored(*game, BoostType::FiveBallsBoost), 0) << "a count of 0 never goes negative";
}

TEST(Boosts, NothingIsSpentOutsidePlayOrWithoutAPlainBubbleToBoost) {
  auto game = PlayingWithBoosts(1, 3);
  ASSERT_TRUE(game->RunUntil(Launchable, 5));
  const float moves = LevelData::LimitAmount();
  // Paused: the boost buttons do nothing.
  ScriptAction back;
  back.kind = ScriptAction::Kind::kBack;
  // Perform returns a problem or nothing, so ASSERT_FALSE means that the action was accepted.
  ASSERT_FALSE(game->Perform(back));
  game->RunFrames(2);
  ASSERT_EQ(GamePlay::GameStatus(), GameState::Pause);
  Press(*game, "five");
  Press(*game, "color");
  EXPECT_EQ(LevelData::LimitAmount(), moves);
  EXPECT_EQ(Stored(*game, BoostType::FiveBallsBoost), 3);
  EXPECT_EQ(Stored(*game, BoostType::ColorBallBoost), 3);
  // The same action a second time leaves the pause again.
  ASSERT_FALSE(game->Perform(back));
  ASSERT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::Playing; }, 3));

  // A bubble boosted already takes no second boost.
  ASSERT_TRUE(game->RunUntil(Launchable, 5));
  Press(*game, "color");
  Press(*game, "fire");
  // One colour boost was spent, 3 - 1 = 2, and the refused fire boost was not charged.
  EXPECT_EQ(Stored(*game, BoostType::ColorBallBoost), 2);
  EXPECT_EQ(Stored(*game, BoostType::FireBallBoost), 3);
  EXPECT_EQ(CatapultBubble()->GetComponent<ball>()->boost, BoostType::ColorBallBoost);

  // Between a launch and the refill the catapult holds nothing to boost.
  Ref<GameObject> shot = Fire(*game, {0, 3});
  ASSERT_TRUE(Flying(shot));
  // Empties the catapult's cell by hand, so the check does not depend on how soon the next bubble
  // arrives.
  mainscript::Instance->boxCatapult->GetComponent<Grid>()->SetBusy({});
  EXPECT_FALSE(InitScript::Instance->SpendBoost(BoostType::FireBallBoost));
  EXPECT_EQ(Stored(*game, BoostType::FireBallBoost), 3);
}

// How far the blast's circle is from a bubble's box (0.5 wide) at this offset.
float BoxDistance(Vec2 offset) {
  // Takes half the box width off each axis and measures what is left. Offset (0.75, 0.25) leaves
  // (0.5, 0) and so 0.5; a point inside the box gives 0.
  return Length(Vec2{std::max(std::abs(offset.x) - 0.25f, 0.0f), std::max(std::abs(offset.y) - 0.25f, 0.0f)});
}

struct BlastRun {
  // Centre from which the tests measure the reach of the blast.
  Vec2 stop;
  // Each list runs parallel to its list of tags: popped[i] goes with poppedTags[i], and kept[i]
  // with keptTags[i].
  std::vector<Vec2> popped, kept;
  std::vector<std::string> poppedTags, keptTags;
};

// Fixture 81: mixed colours over the catapult, an animal where the shot stops. The bubbles at
// the given positions are retagged before the shot.
BlastRun ColourBallRun(const std::vector<std::pair<Vec2, const char*>>& retag) {
  // The outcome is sorted by bubble, not by colour, so two runs can be compared place by place.
  BlastRun run;
  auto game = PlayingWithBoosts(81, 1);
  EXPECT_TRUE(game->RunUntil(Launchable, 5));
  // Taken before the shot, so the shot itself never appears in the lists.
  const std::vector<Ref<GameObject>> board = BoardBubbles(*game);
  for (const auto& [at, tag] : retag)
    for (const Ref<GameObject>& b : board)
      if (Distance(b->position().xy(), at) < 0.01f) b->SetTag(tag);
  Press(*game, "color");
  EXPECT_EQ(Stored(*game, BoostType::ColorBallBoost), 0);
  Ref<GameObject> shot = Fire(*game, {0, 3});
  EXPECT_TRUE(game->RunUntil([&] { return !Flying(shot); }, 3));
  // Read as soon as the flight ends, before the next shot can overwrite this static position.
  run.stop = mainscript::lastBall.xy();
  // Gives the blast time to pop its bubbles. Positions and tags are read afterwards from popped
  // bubbles too, so the wait must end before their objects are removed.
  game->RunSeconds(0.5);
  EXPECT_TRUE(Gone(shot));
  for (const Ref<GameObject>& b : board) {
    (Gone(b) ? run.popped : run.kept).push_back(b->position().xy());
    (Gone(b) ? run.poppedTags : run.keptTags).push_back(b->tag());
  }
  return run;
}

TEST(Boosts, ColourBallPopsEveryColourInReachButSparesCentreAnimalAndEmpty) {
  const BlastRun plain = ColourBallRun({});
  // The reach is 1 unit to the edge of a bubble's box. Popped bubbles must lie within 1.02 and
  // everything within 0.98 must pop, so one in the narrow band between may go either way.
  for (Vec2 p : plain.popped) EXPECT_LT(BoxDistance(p - plain.stop), 1.02f) << "popped out of reach";
  int animalsInReach = 0;
  for (std::size_t i = 0; i < plain.kept.size(); ++i) {
    if (BoxDistance(plain.kept[i] - plain.stop) > 0.98f) continue;
    EXPECT_EQ(plain.keptTags[i], "animal") << "only the animal stays in reach";
    ++animalsInReach;
  }
  // Makes sure that the fixture really had an animal in reach; with none, the check in the loop
  // would prove nothing.
  EXPECT_EQ(animalsInReach, 1);
  std::vector<std::string> colours = plain.poppedTags;
  std::sort(colours.begin(), colours.end());
  // std::unique removes only neighbouring duplicates, hence the sort before it. What remains is
  // one entry for each colour popped.
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_GE(colours.size(), 3u) << "the blast takes every colour";
  // The second run uses popped[0] and popped[1], and needs at least one more bubble to compare.
  ASSERT_GE(plain.popped.size(), 3u);

  // The same shot again, with two of the bubbles it took made the wheel's centre and an empty
  // place holder: those stay, the rest goes as before.
  const BlastRun spared = ColourBallRun({{plain.popped[0], "centerball"}, {plain.popped[1], "empty"}});
  EXPECT_EQ(spared.popped.size(), plain.popped.size() - 2);
  // Starts at 2 because the first two were retagged and must now stay.
  for (std::size_t i = 2; i < plain.popped.size(); ++i) {
    const Vec2 p = plain.popped[i];
    EXPECT_TRUE(std::any_of(spared.popped.begin(), spared.popped.end(), [p](Vec2 q) { return Distance(p, q) < 0.01f; }));
  }
}

// Fixture 2: a wheel of four round its centre straight above the catapult, nothing above it.
TEST(Boosts, FireBallLeavingTheTopOfTheScreenIsAShotPlayed) {
  auto game = PlayingWithBoosts(2, 1);
  ASSERT_TRUE(game->RunUntil(Launchable, 5));
  Press(*game, "fire");
  GameObject* fire = CatapultBubble();
  ASSERT_TRUE(fire->GetComponent<ball>()->fireBall);
  EXPECT_TRUE(fire->CompareTag("Ball"));
  // With its collider off, the ball is not held up by the bubbles it meets.
  EXPECT_FALSE(fire->GetComponent<CircleCollider2D>()->enabled());
  const float moves = LevelData::LimitAmount();
  Ref<GameObject> shot = Fire(*game, {0, 3});
  ASSERT_TRUE(Flying(shot));
  // Starts below any height the shot can have, so the first frame sets it.
  float highest = -10;
  ASSERT_TRUE(game->RunUntil([&] {
    // The height is noted before the destroyed flag is tested, so the last frame of the flight
    // counts as well.
    highest = std::max(highest, shot->position().y);
    return shot->GetComponent<ball>()->Destroyed();
  }, 3));
  EXPECT_GE(highest, 5.0f) << "it burnt on through the top of the screen";
  Settle(*game);
  ASSERT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::Playing; }, 5));
  // A fire ball that leaves the screen without settling on a cell still costs exactly one move.
  EXPECT_EQ(LevelData::LimitAmount(), moves - 1);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing);
  EXPECT_TRUE(BubbleTagged(*game, "centerball")) << "the centre neither stops nor burns";
}

// Fixture 82: a light in row 1 above the catapult; two yellows below row 1 hang from it alone.
TEST(Boosts, LightBesideTheShotDropsItsRowThenTheShotAndTheLooseBubbles) {
  auto game = testing::Playing(82);
  ASSERT_TRUE(game->RunUntil(Launchable, 5));
  std::vector<Ref<GameObject>> row0, row1, hanging;
  Ref<GameObject> light = BubbleTagged(*game, "light");
  ASSERT_TRUE(light);
  for (const Ref<GameObject>& b : BoardBubbles(*game)) {
    // Rows are 0.58 apart, so 0.3 cuts about halfway: the row above the light differs by +0.58,
    // those below by -0.58 or more, and its own row, which includes the light, by about 0.
    const float dy = b->position().y - light->position().y;
    (dy > 0.3f ? row0 : dy < -0.3f ? hanging : row1).push_back(b);
  }
  // The three counts confirm the sorting by height before the shot changes the board.
  ASSERT_EQ(row0.size(), 11u);
  ASSERT_EQ(row1.size(), 10u);
  ASSERT_EQ(hanging.size(), 2u);
  const int score = mainscript::score;
  Ref<GameObject> shot = Fire(*game, {0, 3});
  ASSERT_TRUE(game->RunUntil([&] { return !Flying(shot); }, 3));
  // Leaves time for the row to go and then for the sweep that drops what has lost its hold.
  game->RunSeconds(3);
  for (const Ref<GameObject>& b : row1) EXPECT_TRUE(Gone(b)) << "the whole row of the light goes";
  for (const Ref<GameObject>& b : hanging) EXPECT_TRUE(Gone(b)) << "what hung from it falls in the sweep";
  for (const Ref<GameObject>& b : row0) EXPECT_FALSE(Gone(b));
  EXPECT_TRUE(Gone(shot)) << "the shot pops with the light";
  // 10 for the light and 10 for the shot make 20. The bound is a minimum, because the other
  // bubbles that go may score too.
  EXPECT_GE(mainscript::score - score, 20) << "the light and the shot score 10 each";
}

// Fixture 83: a cloud in row 1 above the catapult, one at the top left.
TEST(Boosts, CloudTurnsIntoAColourBesideTheLandingShotOrAPop) {
  auto game = testing::Playing(83);
  ASSERT_TRUE(game->RunUntil(Launchable, 5));
  std::vector<Ref<GameObject>> clouds;
  for (const Ref<GameObject>& b : BoardBubbles(*game))
    if (b->CompareTag("cloud")) clouds.push_back(b);
  ASSERT_EQ(clouds.size(), 2u);
  // Sorted from right to left, so the first cloud is the one above the catapult and the second the
  // one at the top left.
  std::sort(clouds.begin(), clouds.end(), [](auto& a, auto& b) { return a->position().x > b->position().x; });
  Ref<GameObject> middle = clouds[0], corner = clouds[1];
  Ref<GameObject> shot = Fire(*game, {0, 3});
  ASSERT_TRUE(game->RunUntil([&] { return !Flying(shot); }, 3));
  Settle(*game);
  // The cloud has to stay on the board and change there; an empty handle would mean that it was
  // removed.
  ASSERT_TRUE(middle);
  EXPECT_TRUE(ColourTag(middle->tag())) << "a cloud beside the landing shot took a colour, not '" << middle->tag() << "'";
  EXPECT_NE(middle->GetComponent<SpriteRenderer>()->sprite(), "bubble_cloud");
  EXPECT_TRUE(corner->CompareTag("cloud")) << "a cloud far from the shot stays";

  // A pop beside the other cloud turns it too.
  Ref<GameObject> neighbour;
  // Touching cells are about 0.67 apart, both along a row and across rows (0.33 and 0.58 give
  // 0.667), and the next nearest are more than 1 apart, so 0.8 picks direct neighbours only.
  for (const Ref<GameObject>& b : BoardBubbles(*game))
    if (b != corner && Distance(b->position().xy(), corner->position().xy()) < 0.8f) neighbour = b;
  ASSERT_TRUE(neighbour);
  // Pops the neighbour without firing again. The shot only lends its ball component for the call.
  shot->GetComponent<ball>()->DestroySingle(*neighbour);
  game->RunSeconds(0.5);
  EXPECT_TRUE(ColourTag(corner->tag())) << "the cloud beside the pop is '" << corner->tag() << "'";
}

// Fixture 85: clouds only, so the board holds no colour for a cloud to take.
TEST(Boosts, CloudWithNoColourOnTheBoardStaysACloud) {
  auto game = testing::Playing(85);
  game->RunFrames(5);
  Ref<GameObject> cloud = BubbleTagged(*game, "cloud");
  ASSERT_TRUE(cloud);
  // Asks for the change directly, so the case needs no shot, whose own colour would then be on the
  // board.
  cloud->GetComponent<ColorBallScript>()->ChangeRandomColor();
  EXPECT_TRUE(cloud->CompareTag("cloud"));
  EXPECT_EQ(cloud->GetComponent<SpriteRenderer>()->sprite(), "bubble_cloud");
  game->RunSeconds(1);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing);
}

// Fixture 84: a black hole in row 1 above the catapult.
TEST(Boosts, BlackHoleSwallowsAShotButAFireBallBurnsIt) {
  for (const bool fire : {false, true}) {
    SCOPED_TRACE(fire ? "fire ball" : "plain shot");
    auto game = PlayingWithBoosts(84, 1);
    ASSERT_TRUE(game->RunUntil(Launchable, 5));
    Ref<GameObject> hole = BubbleTagged(*game, "black_hole");
    ASSERT_TRUE(hole);
    if (fire) Press(*game, "fire");
    // Taken after the boost is pressed, so the difference below is the cost of the shot alone.
    const float moves = LevelData::LimitAmount();
    Ref<GameObject> shot = Fire(*game, {0, 3});
    ASSERT_TRUE(game->RunUntil([&] { return !Flying(shot); }, 3));
    Settle(*game);
    EXPECT_TRUE(Gone(shot)) << "the shot is gone";
    // A plain shot expects false, the hole being still there; a fire ball expects true.
    EXPECT_EQ(Gone(hole), fire) << "only a fire ball takes the black hole";
    EXPECT_EQ(LevelData::LimitAmount(), moves - 1);
  }
}

// A boosted bubble whose colour leaves the board while it waits takes a colour still there
// and keeps its boost.
TEST(Boosts, BoostOutlivesTheRecolourOfTheWaitingBubble) {
  for (const char* kind : {"color", "fire"}) {
    SCOPED_TRACE(kind);
    auto game = PlayingWithBoosts(81, 1);
    ASSERT_TRUE(game->RunUntil(Launchable, 5));
    Press(*game, kind);
    GameObject* waiting = CatapultBubble();
    ColorBallScript* look = waiting->GetComponent<ColorBallScript>();
    const BallColor before = look->mainColor;
    // Every board bubble of the waiting colour is removed, which forces a recolour. The loop walks
    // a copied list, as destroying bubbles changes the board.
    for (const Ref<GameObject>& b : BoardBubbles(*game))
      if (b->CompareTag(BallColorName(before))) game->engine().Destroy(b.get());
    game->RunFrames(3);
    // The same object must still wait in the catapult: the recolour changes it in place. If it had
    // been replaced, the pointers used below would be stale, so this is an ASSERT.
    ASSERT_EQ(CatapultBubble(), waiting);
    EXPECT_NE(look->mainColor, before) << "it took a colour still on the board";
    EXPECT_TRUE(waiting->CompareTag("Ball"));
    EXPECT_TRUE(waiting->GetComponent<ball>()->boost);
    // The look of the boost wins over the new colour: "color" expects "ball_color" and "fire"
    // expects "ball_fire".
    EXPECT_EQ(waiting->GetComponent<SpriteRenderer>()->sprite(), std::string("ball_") + (kind[0] == 'c' ? "color" : "fire"));
  }
}

}  // namespace
}  // namespace hp
