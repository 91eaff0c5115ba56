// The three shops end to end through the play scene's own controls: gems for lives and
// boosts, gem packs through the store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_fixture.h"
#include "level/level_data.h"
#include "level/level_keys.h"
#include "menu_support.h"
#include "platform/purchase_service.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "progress/init_script.h"
#include "scenes/shop_menus.h"
#include "shot_support.h"
#include "ui/shops.h"

namespace hp {
namespace {

using testing::LabelText;
using testing::Shown;
using testing::Tap;

// Drives the lives, gems and boost shops by tapping their controls in the play scene, then
// compares gems, lives, stored settings and visible panels. Each test starts its own game here,
// with a scripted store or none, and with the goal panel closed so that play is under way. The
// player starts with 40 gems and 5 lives, which the expected totals build on. Gems and lives are
// static, so they are read without the game object, while stored values are read through the
// engine's settings.
std::unique_ptr<HeadlessGame> PlayingWithStore(std::unique_ptr<PurchaseService> store = nullptr) {
  InitScript::waitedPurchaseGems = 0;  // process-wide: as a new run starts
  HeadlessOptions o = testing::FixtureOptions(1);
  o.purchases = std::move(store);
  auto game = testing::StartGame(std::move(o));
  if (game) {
    EXPECT_TRUE(game->CloseGoalPanel());
  }
  return game;
}

// Goes through AddGems with the difference, which may be negative: from 40 to 14 it adds -26.
void SetGems(int gems) { InitScript::Instance->AddGems(gems - InitScript::Gems); }

int Coins(HeadlessGame& game) { return static_cast<NullAudio&>(game.engine().audio()).CountOf("coins"); }

TEST(LivesShop, RefillsAtThePriceAndSendsAShortPlayerToTheGemsShop) {
  // Stops early if the price changes, because the cases below stand exactly on it and one gem
  // under it.
  ASSERT_EQ(kLivesRefillGems, 12);
  struct Case {
    int gems;
    bool refills;
  } cases[] = {{12, true}, {11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gems) + " gems");
    auto game = PlayingWithStore();
    ASSERT_TRUE(game);
    // Three of the five lives go, leaving 2; the shop opens only when a life is missing.
    InitScript::Instance->SpendLife(3);
    SetGems(c.gems);
    ASSERT_FALSE(Tap(*game, "Canvas/Lifes"));
    ASSERT_TRUE(Shown(*game, "Canvas/LiveShop")) << "the lives readout opens the shop";
    game->RunSeconds(0.5);
    EXPECT_EQ(LabelText(*game, "Canvas/LiveShop/Image/Buy/Price"), "12");
    ASSERT_FALSE(Tap(*game, "Canvas/LiveShop/Image/Buy"));
    EXPECT_EQ(InitScript::Gems, c.refills ? 0 : c.gems);
    EXPECT_EQ(InitScript::Lifes, c.refills ? 5 : 2);
    EXPECT_EQ(game->engine().settings().GetInt(key::kLifes), c.refills ? 5 : 2) << "stored at once";
    EXPECT_EQ(Shown(*game, "Canvas/LiveShop"), !c.refills);
    EXPECT_EQ(Shown(*game, "Canvas/GemsShop"), !c.refills) << "a shortfall opens the gems shop over it";
    EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing);
  }
}

// The check for a missing life is made twice, when the readout is tapped and again at the
// purchase. With the lives full again by then, Buy only closes the shop and the 40 gems stay.
TEST(LivesShop, OpensOnlyWithALifeMissing) {
  auto game = PlayingWithStore();
  ASSERT_TRUE(game);
  ASSERT_EQ(InitScript::Lifes, 5);
  ASSERT_FALSE(Tap(*game, "Canvas/Lifes"));
  game->RunSeconds(0.3);
  EXPECT_FALSE(Shown(*game, "Canvas/LiveShop"));

  // Lives that come back while the shop is open are not sold again.
  InitScript::Instance->SpendLife(1);
  ASSERT_FALSE(Tap(*game, "Canvas/Lifes"));
  ASSERT_TRUE(Shown(*game, "Canvas/LiveShop"));
  InitScript::Instance->AddLife(1);
  ASSERT_FALSE(Tap(*game, "Canvas/LiveShop/Image/Buy"));
  EXPECT_EQ(InitScript::Gems, 40);
  EXPECT_FALSE(Shown(*game, "Canvas/LiveShop"));
}

TEST(GemsShop, APackBoughtThroughTheStoreIsCreditedOnceWhenTheStoreSaysSo) {
  auto owned = std::make_unique<ScriptedStore>(PurchaseResult::kSucceeded);
  // The game takes over the store, so this plain pointer is kept to look at it later. It may be
  // used only while the game lives.
  ScriptedStore* store = owned.get();
  auto game = PlayingWithStore(std::move(owned));
  ASSERT_TRUE(game);
  const float moves = LevelData::LimitAmount();
  ASSERT_FALSE(Tap(*game, "Canvas/Gems"));
  ASSERT_TRUE(Shown(*game, "Canvas/GemsShop")) << "the HUD's gems open the shop";
  EXPECT_EQ(LevelData::LimitAmount(), moves) << "the tap fired no shot";
  EXPECT_EQ(LabelText(*game, "Canvas/GemsShop/Pack3/Count"), "x 500");
  EXPECT_EQ(LabelText(*game, "Canvas/GemsShop/Pack3/Price"), "test") << "the price as the store gives it";
  ASSERT_FALSE(Tap(*game, "Canvas/GemsShop/Pack3"));
  EXPECT_EQ(store->lastPack(), "Pack3");
  EXPECT_EQ(LabelText(*game, "Canvas/GemsShop/Image/Message"), "Waiting for the store…");
  // The tap itself goes through, but must not reach the store; lastPack is checked for that
  // further down.
  ASSERT_FALSE(Tap(*game, "Canvas/GemsShop/Pack1")) << "a second pack while the first is under way";
  // The store's answer falls between the two waits: nothing has come after 0.3 seconds, and the
  // pack is there after 0.6.
  game->RunSeconds(0.3);
  EXPECT_EQ(InitScript::Gems, 40) << "nothing before the store answers";
  EXPECT_TRUE(Shown(*game, "Canvas/GemsShop"));
  game->RunSeconds(0.3);
  // 40 + 500 = 540. A second credit, or one for Pack1, would give another total.
  EXPECT_EQ(InitScript::Gems, 540) << "the pack, once";
  EXPECT_EQ(game->engine().settings().GetInt(key::kGems), 540);
  EXPECT_EQ(Coins(*game), 1);
  EXPECT_FALSE(Shown(*game, "Canvas/GemsShop"));
  EXPECT_EQ(store->lastPack(), "Pack3") << "the tap during the purchase asked for nothing";
  // The credit uses up the waiting amount, so a repeated report finds nothing to add.
  InitScript::Instance->PurchaseSucceded();  // the same success reported again
  game->RunSeconds(1);
  EXPECT_EQ(InitScript::Gems, 540);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing) << "the shop did not touch play";
}

TEST(GemsShop, AFailedOrCancelledPurchaseCreditsNothingAndTellsThePlayer) {
  struct Case {
    PurchaseResult answer;
    const char* told;
  } cases[] = {{PurchaseResult::kFailed, "Purchase failed: no gems added"},
               {PurchaseResult::kCancelled, "Purchase cancelled"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    auto owned = std::make_unique<ScriptedStore>(c.answer);
    ScriptedStore* store = owned.get();
    auto game = PlayingWithStore(std::move(owned));
    ASSERT_TRUE(game);
    ASSERT_FALSE(Tap(*game, "Canvas/Gems"));
    ASSERT_FALSE(Tap(*game, "Canvas/GemsShop/Pack2"));
    game->RunSeconds(1);
    EXPECT_EQ(InitScript::Gems, 40);
    // An amount left waiting here could be credited by a later success.
    EXPECT_EQ(InitScript::waitedPurchaseGems, 0);
    EXPECT_EQ(LabelText(*game, "Canvas/GemsShop/Image/Message"), c.told);
    EXPECT_TRUE(Shown(*game, "Canvas/GemsShop")) << "the player may try again";
    ASSERT_FALSE(Tap(*game, "Canvas/GemsShop/Pack4"));
    // The refused purchase must also release the lock on buying, or this second pack would never
    // be asked for.
    EXPECT_EQ(store->lastPack(), "Pack4");
    game->RunSeconds(1);
    EXPECT_EQ(InitScript::Gems, 40);
  }
}

// Having no store is handled in the shop itself: the packs stay tappable though greyed, so that a
// tap can give the reason, and no amount is left waiting.
TEST(GemsShop, WithoutAStoreNoPackCanBeBoughtAndATapSaysWhy) {
  auto game = PlayingWithStore();
  ASSERT_TRUE(game);
  ASSERT_FALSE(Tap(*game, "Canvas/Gems"));
  game->RunSeconds(0.5);
  for (const char* pack : kPackNames) {
    const std::string path = std::string("Canvas/GemsShop/") + pack;
    EXPECT_EQ(LabelText(*game, path + "/Price"), "Not available");
    EXPECT_LT(game->engine().FindAny(path)->GetComponent<UiImage>()->color().a, 1.0f) << pack << " greyed";
  }
  ASSERT_FALSE(Tap(*game, "Canvas/GemsShop/Pack1"));
  game->RunSeconds(1);
  EXPECT_EQ(LabelText(*game, "Canvas/GemsShop/Image/Message"), "No store here: gems can't be bought");
  EXPECT_EQ(InitScript::Gems, 40);
  EXPECT_EQ(InitScript::waitedPurchaseGems, 0);
  EXPECT_EQ(Coins(*game), 0);
  EXPECT_TRUE(Shown(*game, "Canvas/GemsShop")) << "not closed as if something was bought";
  ASSERT_FALSE(Tap(*game, "Canvas/GemsShop/Image/Close"));
  EXPECT_FALSE(Shown(*game, "Canvas/GemsShop"));
}

// The boost shop, opened by a boost button with none owned once a bubble can be launched.
std::unique_ptr<HeadlessGame> InBoostShop(const char* boost, int gems) {
  auto game = PlayingWithStore();
  if (!game) return game;
  // Boosts act on the bubble in the catapult, so one must be resting there before the button is
  // used.
  EXPECT_TRUE(game->RunUntil(testing::Launchable, 5));
  SetGems(gems);
  ScriptAction a;
  a.kind = ScriptAction::Kind::kBoost;
  a.text = boost;
  // Perform returns something only when the action could not be done, so false means the button
  // worked.
  EXPECT_FALSE(game->Perform(a));
  EXPECT_TRUE(Shown(*game, "Canvas/BoostShop"));
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Pause);
  game->RunSeconds(0.5);
  return game;
}

int Stored(HeadlessGame& game, BoostType b) { return game.engine().settings().GetInt(BoostKey(b)); }

TEST(BoostShop, AFireBallBoughtIsTheCatapultBubbleAtOnceAndPlayResumes) {
  auto game = InBoostShop("fire", 40);
  ASSERT_TRUE(game);
  EXPECT_EQ(LabelText(*game, "Canvas/BoostShop/Title"), "Fire ball");
  EXPECT_EQ(LabelText(*game, "Canvas/BoostShop/Image/Description"), "Burns through up to nine bubbles");
  EXPECT_EQ(LabelText(*game, "Canvas/BoostShop/Image/Buy/Price"), "15");
  EXPECT_EQ(LabelText(*game, "Canvas/BoostShop/Image/CashCounter/Text"), "40");
  const float moves = LevelData::LimitAmount();
  ASSERT_FALSE(Tap(*game, "Canvas/BoostShop/Image/Buy"));
  // Read with no frame run since the tap, so the change must happen inside the purchase itself.
  const ball* shot = testing::CatapultBubble()->GetComponent<ball>();
  EXPECT_TRUE(shot->fireBall);
  EXPECT_EQ(shot->boost, BoostType::FireBallBoost);
  EXPECT_EQ(Stored(*game, BoostType::FireBallBoost), 0) << "bought and used on the spot";
  // 40 - 15 = 25.
  EXPECT_EQ(InitScript::Gems, 25);
  EXPECT_EQ(LevelData::LimitAmount(), moves);
  EXPECT_FALSE(Shown(*game, "Canvas/BoostShop"));
  // Play comes back after a short wait, not in the same frame as the purchase.
  EXPECT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::Playing; }, 1.5));
}

TEST(BoostShop, FiveMovesBoughtAreFiveMovesAtOnce) {
  auto game = InBoostShop("five", 40);
  ASSERT_TRUE(game);
  const float moves = LevelData::LimitAmount();
  ASSERT_FALSE(Tap(*game, "Canvas/BoostShop/Image/Buy"));
  EXPECT_EQ(LevelData::LimitAmount(), moves + 5);
  // 40 - 8 = 32. The boost is spent as it is bought, so the stored count stays 0.
  EXPECT_EQ(InitScript::Gems, 32);
  EXPECT_EQ(Stored(*game, BoostType::FiveBallsBoost), 0);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::WaitAfterClose);
}

TEST(BoostShop, HoldsPlayPausedWhileOpen) {
  auto game = InBoostShop("color", 40);
  ASSERT_TRUE(game);
  const float moves = LevelData::LimitAmount();
  game->RunSeconds(2);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Pause);
  // A resume asked for by anything but the shop is refused, and play set going under it
  // is paused again at the next frame.
  GamePlay::SetGameStatus(GameState::WaitAfterClose);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Pause);
  // Writing the field goes round the refusal in SetGameStatus, so only the check made each frame
  // can restore the pause.
  GamePlay::Instance->gameStatus = GameState::Playing;
  game->RunFrames(1);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Pause);
  // Longer than a resume takes after closing, so a resume still pending from above would show.
  game->RunSeconds(1.5);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Pause);
  EXPECT_EQ(LevelData::LimitAmount(), moves);
  ASSERT_FALSE(Tap(*game, "Canvas/BoostShop/Image/Close"));
  EXPECT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::Playing; }, 1.5));
  EXPECT_EQ(InitScript::Gems, 40);
}

TEST(BoostShop, ChargesNothingForABoostItCannotDeliver) {
  // Short of gems: the gems shop comes over it, which stays.
  {
    // One gem short of the price of 15.
    auto game = InBoostShop("fire", 14);
    ASSERT_TRUE(game);
    ASSERT_FALSE(Tap(*game, "Canvas/BoostShop/Image/Buy"));
    EXPECT_TRUE(Shown(*game, "Canvas/GemsShop"));
    EXPECT_TRUE(Shown(*game, "Canvas/BoostShop"));
    EXPECT_EQ(InitScript::Gems, 14);
    ASSERT_FALSE(Tap(*game, "Canvas/GemsShop/Image/Close"));
    game->RunSeconds(1.5);
    EXPECT_EQ(GamePlay::GameStatus(), GameState::Pause) << "closing the gems shop leaves the boost shop's pause";
  }
  // The bubble in the catapult is a colour ball already: no fire ball can be made of it.
  auto game = PlayingWithStore();
  ASSERT_TRUE(game);
  ASSERT_TRUE(game->RunUntil(testing::Launchable, 5));
  // The setting is written behind InitScript's back, so ReloadBoosts must follow to bring the
  // count into memory.
  game->engine().settings().SetInt(BoostKey(BoostType::ColorBallBoost), 1);
  InitScript::Instance->ReloadBoosts();
  // The order matters: the owned colour ball goes into the catapult first, then fire, with none
  // owned, opens the shop.
  for (const char* boost : {"color", "fire"}) {
    ScriptAction a;
    a.kind = ScriptAction::Kind::kBoost;
    a.text = boost;
    ASSERT_FALSE(game->Perform(a));
  }
  ASSERT_EQ(testing::CatapultBubble()->GetComponent<ball>()->boost, BoostType::ColorBallBoost);
  ASSERT_TRUE(Shown(*game, "Canvas/BoostShop"));
  game->RunSeconds(0.5);
  ASSERT_FALSE(Tap(*game, "Canvas/BoostShop/Image/Buy"));
  // 40 gems would cover the 15, so the refusal comes from the catapult bubble and not from the
  // price.
  EXPECT_EQ(InitScript::Gems, 40);
  EXPECT_EQ(Stored(*game, BoostType::FireBallBoost), 0);
  EXPECT_EQ(LabelText(*game, "Canvas/BoostShop/Image/Message"), "Can't be used right now");
  EXPECT_TRUE(Shown(*game, "Canvas/BoostShop"));
}

}  // namespace
}  // namespace hp
